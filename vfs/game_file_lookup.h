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
