// Where the companion writes: names from containers and folders turned into paths below an output
// folder, never outside it, and whether progress may go to the terminal.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A UTF-8 path as the file system's own path type.
std::filesystem::path NativePath(const std::string& utf8);

// The parts of a relative name ("\" or "/" between folders) below an output folder, or nothing
// when the name could land outside it: an absolute name, a drive letter, a ".." part. A part of
// dots and blanks only is refused too ("..." and ".. " are ".." to Windows); "." parts and empty
// parts are dropped.
std::optional<std::vector<std::string>> PartsBelowDestination(std::string_view name);

// Progress goes to the terminal only: never into a file or a pipe that a script reads.
bool StderrIsTerminal(const std::ostream& err);
