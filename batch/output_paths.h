// Where the batch commands write: names from containers and folders turned into paths below an
// output folder, never outside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native_path.h"

// The parts of a relative name ("\" or "/" between folders) below an output folder, or nothing
// when the name could land outside it: an absolute name, a drive letter, a ".." part. A part of
// dots and blanks only is refused too ("..." and ".. " are ".." to Windows); "." parts and empty
// parts are dropped.
std::optional<std::vector<std::string>> PartsBelowDestination(std::string_view name);

// Why Windows would not make a file of this name as written, or nothing: a device name in any part
// (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with or without an extension: "con.mat" writes
// to the console), a ':' (the name of an alternate data stream), a part ending in a dot or a space
// (Windows drops them, so "a." and "a" are one file), a control character or one of <>"|?*.
std::optional<std::string> WindowsMisreadsName(std::string_view name);

// Why `name` gets no file below `destination` on this system, or nothing: "the name would land
// outside DESTINATION", "the name holds the control character 0x07" (a name from a container's
// bytes is the games' 8-bit text, never a control character), or on Windows what
// WindowsMisreadsName says.
std::optional<std::string> RefusalOf(std::string_view name, const std::string& destination);
