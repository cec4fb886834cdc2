// PNG output of the command-line companion: the 8-bit indexed bitmap as an 8-bit indexed PNG with
// its 256-entry palette, rows top first. The same bitmap gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap8.h"

// The PNG file in memory. A failure inside libpng (an empty bitmap, for one) raises
// Exception("PNG error: <libpng's message>"); libpng never prints anything.
std::vector<std::uint8_t> CompressPng(const TBitmap8& bitmap);

// Compresses and writes the file, replacing an existing one only once the new one is complete.
// Raises "Cannot create file <path>" when it cannot be created, EInOutError when writing fails.
void SavePngFile(const TBitmap8& bitmap, const std::string& path);
