#include "vfs/game_file_lookup.h"

std::string JkResourcePath;
std::string MotsResourcePath;
