// BMP input of our own: the Windows and OS/2 headers (12, 40 bytes and the later 52, 56, 108 and
// 124), 8 bits per pixel with a colour table, 24 and 32 bits per pixel, rows bottom first or (with
// a negative height) top first.
//
// 32 bits per pixel: the channels are cut by the header's bit masks when it gives them
// (BI_BITFIELDS, widened to 8 bits by rounding), else blue, green, red and a fourth byte. That
// byte, or the alpha mask, is alpha unless it is 0 in every pixel: many writers leave it zero,
// meaning opaque.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/picture_file.h"

// Raises "Not a BMP file" without the "BM" signature or a known header, "BMP pictures of N bits per
// pixel are not read (8, 24 and 32 are)", "Compressed BMP pictures are not read", "BMP file is cut
// short" when its pixels are not all there, and CheckPictureSize's errors.
TPictureFile ReadBmp(std::span<const std::uint8_t> bytes);
