// find and settings: the game file lookup and the settings it works from.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "app/cli/commands.h"
#include "app/cli/container_paths.h"
#include "app/settings/colormap_setting.h"
#include "app/settings/container_settings.h"
#include "platform/errors.h"
#include "platform/native_file.h"
#include "platform/qt/registry_key.h"
#include "vfs/compound_name.h"

namespace {

// A path of the settings as shown: "(none)" when empty, marked when it names no file.
std::string ShownPath(const std::string& path, bool present) {
  // An empty path means none is set. A set path whose file is missing is still shown, marked, so
  // the configured value stays visible.
  if (path.empty()) return "(none)";
  return present ? path : path + " (not present)";
}

// A colormap is there when its file is, or its container holds it.
bool ColormapPresent(TGameFiles& files, const std::string& colormap) {
  // A plain file counts first. Otherwise the setting is read as a container name and an entry
  // name, split at the first kCompoundSeparator, and both the container and the entry inside it
  // must exist.
  if (native_file::FileExists(colormap)) return true;
  const std::size_t separator = colormap.find(kCompoundSeparator);
  if (separator == std::string::npos) return false;
  const std::string container = colormap.substr(0, separator);
  // The container file is checked first, so ContainerHoldsFile is asked only about a container
  // that is there.
  return native_file::FileExists(container) &&
         files.ContainerHoldsFile(container, colormap.substr(separator + 1));
}

}  // namespace

void AddFindCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand(
      "find", "Look a game file up as the window's open command does and print the name it opened");
  auto name = std::make_shared<std::string>();
  auto paths = AddContainerPathOptions(*command);
  command->add_option("NAME", *name, "A file name: a path, or a bare name such as wall.mat")
      ->required();
  command->callback([&context, name, paths] {
    // Applies the container paths given as options before the lookup runs.
    UseContainerPaths(*paths, context);
    try {
      auto file = context.files.LocateGameFile(*name);
      context.out << file->FullName() << '\n';
      file->Close();
    } catch (const Exception& e) {
      // The lookup's own message names the file.
      context.err << e.what() << '\n';
      context.status = 1;
      // Missing containers are noted only when the file was found nowhere, as a likely cause;
      // other lookup errors stand alone.
      if (FoundNowhere(e)) NoteMissingContainers(*paths, context);
    }
  });
}

void AddSettingsCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand(
      "settings", "Show where the settings live, the container paths and the colormap");
  command->callback([&context] {
    const TContainerSettings settings = LoadContainerSettingsAtStart(context);
    const auto describe = [&](const char* what, const char* key) {
      const std::string where = TRegistryKey::StoreLocation(key);
      TRegistryKey probe;
      // Opened only to learn whether the key exists; the shown location comes from StoreLocation
      // either way.
      const bool present = probe.OpenKey(key, false);
      context.out << what << ": " << where << (present ? "" : " (not present)") << '\n';
    };
    describe("settings", kSettingsKey);
    describe("game folders", kGameFoldersKey);
    const std::string& jk = context.files.JkResourcePath;
    const std::string& mots = context.files.MotsResourcePath;
    context.out << "JK container: " << ShownPath(jk, native_file::FileExists(jk)) << '\n';
    context.out << "MotS container: " << ShownPath(mots, native_file::FileExists(mots)) << '\n';
    const std::string colormap = LoadColormapSetting();
    // An empty setting means the built-in palette; otherwise the path is shown, and marked when
    // neither the file nor its container entry exists.
    context.out << "colormap: "
                << (colormap.empty()
                        ? "built-in palette"
                        : ShownPath(colormap, ColormapPresent(context.files, colormap)))
                << '\n';
    // A problem loading the settings goes to the error stream after the listing, and the exit
    // status is left unchanged.
    if (!settings.problem.empty()) context.err << settings.problem << '\n';
  });
}
