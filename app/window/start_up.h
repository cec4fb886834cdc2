// Start-up and shut-down of the desktop program, in the order the parts depend on: the container
// cache and the settings before any window, then the application's title and message boxes, then
// the main window and, after it, the Options dialog (which shows itself first on a first start).
#pragma once

#include <QStringList>
#include <memory>
#include <optional>
#include <string>

#include "app/settings/container_settings.h"
#include "app/window/main_window.h"
#include "app/window/options_dialog.h"
#include "vfs/game_files.h"

// What the program prints instead of starting, for "--version" and "--help": read before the
// application object, so it needs no display. Nothing for any other command line.
std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv);

// The texture named on the command line (`tallowmere PATH`, as a file manager's "Open with" runs
// it): the first argument after the program's name that is not an option, the source of --browse
// or a container, as a full path when such a file exists; empty when there is none. `arguments`
// are the application's, Qt's own options already taken out.
std::string StartFile(const QStringList& arguments);

// What the texture browser opens on at start: the source of `tallowmere --browse SOURCE`, a
// container or a folder, or a container (.gob, .goo) named as the file to open, as the desktop
// entry passes it; as a full path when it exists. Empty when there is neither.
std::string StartBrowseSource(const QStringList& arguments);

// Before the application object: the settings, whose container paths go into `files`. Returns
// what they said (the key missing, a problem to tell). Numbers are always written with a ".".
TContainerSettings InitialiseUnits(TGameFiles& files);

// After the application object: its title "Tallowmere" and the message boxes of the core.
void InitialiseApplication();

struct TForms {
  std::unique_ptr<TForm1> Form1;
  std::unique_ptr<TOptions> Options;
};

// Creates the main window over `files` (which outlives the forms), tells the user once about
// damaged settings, then creates the Options dialog and runs its creation handler, guarded: an
// error there is shown and start-up goes on. Then the start file, when there is one, opens as
// File > Open MAT opens a file, guarded too. The texture browser, when a source is given, opens on
// it (guarded as well) once the event loop runs, beside the main window shown by then.
TForms CreateForms(TGameFiles& files, const TContainerSettings& settings,
                   const std::string& start_file = {}, const std::string& browse_source = {});
