// Finding a game file by its name: the name itself, then by its extension sub-folders on disk
// ("mat\", "3do\mat\", "misc\cmp\", ...), then the same sub-folders inside the Jedi Knight resource
// container and, for textures, the MotS resource container.
#pragma once

#include <memory>
#include <string>

#include "vfs/file.h"

// The paths of the two games' resource containers; empty means none. Read anew at every lookup.
extern std::string JkResourcePath;
extern std::string MotsResourcePath;

// Opens the game file `name`, positioned at its start. The first place that has it wins:
//   1. the name itself, when a file of that name exists (any extension);
//   2. by the name's extension (ASCII letters in any case), the steps of its row: disk folders
//      relative to the current folder, whatever the case of their letters on disk, then folders
//      inside the containers, whose files open under container path + ">" + folder + name.
// Found nowhere: reports the Warning "Can't find file anywhere: " + name and raises the same text.
// An error while opening a found file passes to the caller unchanged.
std::unique_ptr<TFile> LocateGameFile(const std::string& name);
