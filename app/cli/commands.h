// The commands of the command-line companion, one Add...Command per command. Each registers a
// subcommand whose callback does the work, writes to the streams and raises the exit status.
#pragma once

#include <exception>
#include <iosfwd>
#include <string>
#include <string_view>

#include "vfs/game_files.h"

namespace CLI {
class App;
}

struct CliContext {
  CliContext(std::ostream& out, std::ostream& err) : out(out), err(err) {}

  std::ostream& out;
  std::ostream& err;
  int status = 0;
  // The game's files of this run: the container paths that the command's options and the
  // settings give, the container cache, the folder listings.
  TGameFiles files;

  // Reports a failure of one file (its name as Printable gives it) and marks the run as failed.
  void Fail(const std::string& name, const std::string& message);

  // Whether standard output has failed to take what was written to it. The system's reason is
  // kept when the failure is first seen, for the one message that ends the run; a command that
  // writes much asks after each piece, so that it stops at once and the reason is the write's.
  bool OutputFailed();
  // The system's error number of that failure; 0 when it is not known.
  int output_error = 0;
};

// The message of an error as the companion prints it: its own text, "Out of memory" for a failed
// allocation.
std::string ErrorText(const std::exception& error);

// A name as the companion prints it: every control character (bytes 0 to 31 and 127) as "?", so
// that no name from a container's bytes can move the cursor or ring a terminal.
std::string Printable(std::string_view name);

void AddInfoCommand(CLI::App& app, CliContext& context);
void AddExportCommand(CLI::App& app, CliContext& context);
void AddLsCommand(CLI::App& app, CliContext& context);
void AddCatCommand(CLI::App& app, CliContext& context);
void AddExtractCommand(CLI::App& app, CliContext& context);
void AddSpriteCommand(CLI::App& app, CliContext& context);
void AddFindCommand(CLI::App& app, CliContext& context);
void AddSettingsCommand(CLI::App& app, CliContext& context);
void AddConvertCommand(CLI::App& app, CliContext& context);
void AddGalleryCommand(CLI::App& app, CliContext& context);
void AddImportCommand(CLI::App& app, CliContext& context);
void AddPackCommand(CLI::App& app, CliContext& context);
