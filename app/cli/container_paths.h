// The --jk and --mots options of the commands that look game files up, and where the container
// paths come from: the options when given, else the settings store, as the window reads it.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "app/cli/commands.h"
#include "app/settings/container_settings.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

struct ContainerPathOptions {
  std::string jk;
  std::string mots;
  CLI::Option* jk_option = nullptr;
  CLI::Option* mots_option = nullptr;
};

std::shared_ptr<ContainerPathOptions> AddContainerPathOptions(CLI::App& command);

// Reads the settings as the program does at start-up, and puts their paths into the context's
// game files.
TContainerSettings LoadContainerSettingsAtStart(CliContext& context);

// Sets the context's JkResourcePath and MotsResourcePath: from the settings store, then the
// options given. A settings file that cannot be read is mentioned once on standard error.
void UseContainerPaths(const ContainerPathOptions& options, CliContext& context);

// After a lookup found a file nowhere: names each container given on the command line that names
// no file, a line each on standard error ("--jk: PATH does not exist", "... is a folder"), since
// that is likely why.
void NoteMissingContainers(const ContainerPathOptions& options, CliContext& context);

// Whether an error is the lookup's "found nowhere".
bool FoundNowhere(const std::exception& error);
