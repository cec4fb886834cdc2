// JPEG export with libjpeg: the 8-bit bitmap's colours (or a true-colour picture's red, green and
// blue, its alpha ignored), passed top row first, and compressed with libjpeg's defaults (a
// baseline JFIF file with three colour components) at quality 30 with baseline-limited
// quantisation tables. The same picture gives the same bytes, on any thread: those of its RGB rows.
// The files come from imaging/jpeg_encoder.h, one encoder a thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/jpeg_encoder.h"
#include "platform/bitmap8.h"
#include "platform/rgba_image.h"

// The JPEG file in memory. An empty picture raises Exception("An empty picture (0 x 7 pixels)
// cannot be saved as JPEG"); a failure inside libjpeg raises Exception("JPEG error #N") with
// libjpeg's message number (a picture too large for JPEG, for one); libjpeg never prints anything
// and never ends the program.
std::vector<std::uint8_t> CompressJpeg(const TBitmap8& bitmap);
std::vector<std::uint8_t> CompressJpeg(const TRgbaImage& image);

// Compresses and writes the file, replacing an existing one only once the new one is complete.
// Raises "Cannot create file <path>" when it cannot be created, EInOutError when writing fails.
void SaveJpegFile(const TBitmap8& bitmap, const std::string& path);
void SaveJpegFile(const TRgbaImage& image, const std::string& path);
