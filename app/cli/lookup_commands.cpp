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
#include "platform/qt/registry_key.h"

void AddFindCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand(
      "find", "Look a game file up as the window's open command does and print the name it opened");
  auto name = std::make_shared<std::string>();
  auto paths = AddContainerPathOptions(*command);
  command->add_option("NAME", *name, "A file name: a path, or a bare name such as wall.mat")
      ->required();
  command->callback([&context, name, paths] {
    UseContainerPaths(*paths, context);
    try {
      auto file = context.files.LocateGameFile(*name);
      context.out << file->FullName() << '\n';
      file->Close();
    } catch (const Exception& e) {
      // The lookup's own message names the file.
      context.err << e.what() << '\n';
      context.status = 1;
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
      const bool present = probe.OpenKey(key, false);
      context.out << what << ": " << where << (present ? "" : " (not present)") << '\n';
    };
    describe("settings", kSettingsKey);
    describe("game folders", kGameFoldersKey);
    context.out << "JK container: " << context.files.JkResourcePath << '\n';
    context.out << "MotS container: " << context.files.MotsResourcePath << '\n';
    const std::string colormap = LoadColormapSetting();
    context.out << "colormap: " << (colormap.empty() ? "built-in palette" : colormap) << '\n';
    if (!settings.problem.empty()) context.err << settings.problem << '\n';
  });
}
