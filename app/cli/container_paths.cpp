#include "app/cli/container_paths.h"

#include <CLI/CLI.hpp>
#include <ostream>

std::shared_ptr<ContainerPathOptions> AddContainerPathOptions(CLI::App& command) {
  auto options = std::make_shared<ContainerPathOptions>();
  options->jk_option = command.add_option(
      "--jk", options->jk, "Jedi Knight resource container (.gob); default: the settings");
  options->mots_option = command.add_option(
      "--mots", options->mots, "MotS resource container (.goo); default: the settings");
  return options;
}

TContainerSettings LoadContainerSettingsAtStart(CliContext& context) {
  TContainerSettings settings = LoadContainerSettings();
  context.files.JkResourcePath = settings.jk;
  context.files.MotsResourcePath = settings.mots;
  return settings;
}

void UseContainerPaths(const ContainerPathOptions& options, CliContext& context) {
  const TContainerSettings settings = LoadContainerSettingsAtStart(context);
  if (!settings.problem.empty()) context.err << settings.problem << '\n';
  if (options.jk_option->count() > 0) context.files.JkResourcePath = options.jk;
  if (options.mots_option->count() > 0) context.files.MotsResourcePath = options.mots;
}
