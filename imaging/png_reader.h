// PNG input through libpng: every colour type and bit depth. 16-bit channels are reduced to 8 by
// rounding (v / 257, to the nearest), lower depths widened to the full 8-bit range, grey repeated
// into red, green and blue, and a tRNS chunk made into alpha. Palette pictures keep their indices
// and colour table beside the colours (see picture_file.h).
#pragma once

#include <cstdint>
#include <span>

#include "imaging/picture_file.h"

// The largest number of decoded bytes a byte of PNG file can give: deflate stops at 1032 to 1, and
// a file that claims more than that is damaged, so its picture is never allocated.
inline constexpr std::int64_t kMaxPngExpansion = 1032;

// Raises "Not a PNG file" without the PNG signature, "PNG error: <libpng's message>" for a damaged
// file, "PNG file is cut short: ..." when the picture needs more data than the file can hold, and
// CheckPictureSize's errors.
TPictureFile ReadPng(std::span<const std::uint8_t> bytes);
