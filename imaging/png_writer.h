// PNG output: the 8-bit indexed bitmap as an 8-bit indexed PNG with its 256-entry palette, and a
// true-colour picture as an RGB or RGBA PNG of 8 bits a channel; rows top first. The same picture
// gives the same bytes, on any thread. The files come from our own writer over libdeflate
// (imaging/png_encoder.h), one encoder a thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap8.h"
#include "platform/rgba_image.h"

// The PNG file in memory. With `transparent_index`, a tRNS chunk makes that palette entry fully
// transparent and every other entry opaque. An empty picture raises Exception("An empty picture
// (0 x 7 pixels) cannot be saved as PNG").
std::vector<std::uint8_t> CompressPng(const TBitmap8& bitmap,
                                      std::optional<std::uint8_t> transparent_index = std::nullopt);

// Colour type 6 (red, green, blue, alpha) with `with_alpha`, else colour type 2 with the alpha
// dropped.
std::vector<std::uint8_t> CompressPng(const TRgbaImage& image, bool with_alpha);

// Compress and write the file, replacing an existing one only once the new one is complete.
// Raise "Cannot create file <path>" when it cannot be created, EInOutError when writing fails.
void SavePngFile(const TBitmap8& bitmap, const std::string& path,
                 std::optional<std::uint8_t> transparent_index = std::nullopt);
void SavePngFile(const TRgbaImage& image, const std::string& path, bool with_alpha);
