// BMP output of a true-colour picture: 24 bits a pixel (blue, green, red), no colour table, rows
// bottom first, each padded to a multiple of four bytes. BMP carries no transparency: a pixel keeps
// its colour whatever its alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rgba_image.h"

// The BMP file in memory. Raises Exception("Picture too large for a BMP file") beyond 4 GiB.
std::vector<std::uint8_t> Bmp24FileBytes(const TRgbaImage& image);

// Writes the file, replacing an existing one only once the new one is complete.
// Raises "Cannot create file <path>" when it cannot be created, EInOutError when writing fails.
void SaveBmp24File(const TRgbaImage& image, const std::string& path);
