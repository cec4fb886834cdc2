// TPictureFormat: one row for each picture file format the programs know, by extension: how a
// picture of that format is read (for import) and written, from an 8-bit bitmap or in true colour.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "imaging/picture_file.h"
#include "platform/bitmap8.h"
#include "platform/rgba_image.h"

enum class TPictureKind { kBmp, kJpeg, kPng };

struct TPictureFormat {
  const char* extension;  // lower case, its dot included
  TPictureKind kind;
  // None: pictures of this format are not read back.
  TPictureFile (*read)(std::span<const std::uint8_t> bytes);
  // With `transparent_index` the format marks that palette entry transparent, where it can.
  void (*write_indexed)(const TBitmap8& bitmap, const std::string& path,
                        std::optional<std::uint8_t> transparent_index);
  // With `with_alpha` the format keeps the alpha, where it can.
  void (*write_true_colour)(const TRgbaImage& image, const std::string& path, bool with_alpha);
};

// The row of an extension (its dot included) in any letter case; none for another.
const TPictureFormat* PictureFormatOf(const std::string& extension);
// The first row of a kind.
const TPictureFormat& PictureFormatOf(TPictureKind kind);
