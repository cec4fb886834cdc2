/*
 * Adds the --jk and --mots options and settles which container paths a command's lookups use. A
 * command keeps the shared ContainerPathOptions and calls UseContainerPaths after parsing. That
 * loads the settings into the context's game files and lets options that were given override them.
 * After a "found nowhere" error, recognised by FoundNowhere, the command calls
 * NoteMissingContainers to say which given path names no file.
 */
#include "app/cli/container_paths.h"

#include <CLI/CLI.hpp>
#include <ostream>
#include <string_view>

#include "platform/native_file.h"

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
  // count() tells a given option from its default, so even an empty --jk replaces the stored path.
  if (options.jk_option->count() > 0) context.files.JkResourcePath = options.jk;
  if (options.mots_option->count() > 0) context.files.MotsResourcePath = options.mots;
}

void NoteMissingContainers(const ContainerPathOptions& options, CliContext& context) {
  const auto note = [&](const CLI::Option* option, const char* name, const std::string& path) {
    // Nothing is written for an option not given, for an empty path, or for a path that names an
    // existing file.
    if (option->count() == 0 || path.empty() || native_file::FileExists(path)) return;
    context.err << name << ": " << path
                << (native_file::DirectoryExists(path) ? " is a folder" : " does not exist")
                << '\n';
  };
  note(options.jk_option, "--jk", options.jk);
  note(options.mots_option, "--mots", options.mots);
}

bool FoundNowhere(const std::exception& error) {
  return std::string_view(error.what()).starts_with("Can't find file anywhere: ");
}
