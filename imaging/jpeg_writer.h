// JPEG export with libjpeg: the 8-bit bitmap converted to 24-bit RGB (or a true-colour picture's
// red, green and blue, its alpha ignored), passed top row first, and compressed with libjpeg's
// defaults (a baseline JFIF file with three colour components) at quality 30 with baseline-limited
// quantisation tables. The same picture gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap8.h"
#include "platform/rgba_image.h"

inline constexpr int kJpegQuality = 30;

// The JPEG file in memory. A failure inside libjpeg raises Exception("JPEG error #N") with
// libjpeg's message number (an empty bitmap, for one); libjpeg never prints anything and never ends
// the program.
std::vector<std::uint8_t> CompressJpeg(const TBitmap8& bitmap);
std::vector<std::uint8_t> CompressJpeg(const TRgbaImage& image);

// Compresses and writes the file, replacing an existing one only once the new one is complete.
// Raises "Cannot create file <path>" when it cannot be created, EInOutError when writing fails.
void SaveJpegFile(const TBitmap8& bitmap, const std::string& path);
void SaveJpegFile(const TRgbaImage& image, const std::string& path);
