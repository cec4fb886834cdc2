#include "app/cli/container_paths.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "app/settings/container_settings.h"
#include "vfs/game_file_lookup.h"

std::shared_ptr<ContainerPathOptions> AddContainerPathOptions(CLI::App& command) {
  auto options = std::make_shared<ContainerPathOptions>();
  options->jk_option = command.add_option(
      "--jk", options->jk, "Jedi Knight resource container (.gob); default: the settings");
  options->mots_option = command.add_option(
      "--mots", options->mots, "MotS resource container (.goo); default: the settings");
  return options;
}

void LoadContainerSettingsAtStart() {
  JkResourcePath.clear();
  MotsResourcePath.clear();
  LoadContainerSettings();
}

void UseContainerPaths(const ContainerPathOptions& options, CliContext& context) {
  LoadContainerSettingsAtStart();
  if (!ContainerSettingsProblem().empty()) context.err << ContainerSettingsProblem() << '\n';
  if (options.jk_option->count() > 0) JkResourcePath = options.jk;
  if (options.mots_option->count() > 0) MotsResourcePath = options.mots;
}
