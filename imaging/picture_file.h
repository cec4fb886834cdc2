// Pictures read back in to be made into textures: PNG (any colour type and bit depth) and BMP
// (8, 24 or 32 bits per pixel, uncompressed). Every picture arrives as red, green, blue and alpha,
// 8 bits each; an indexed one also keeps its own indices and colour table, so that a picture
// already in a texture's palette can keep its pixels exactly.
//
// Colours are taken as the file stores them: gamma and colour profile chunks are not applied, so
// a picture that export wrote comes back with the palette's own values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rgba_image.h"
#include "vfs/game_files.h"

// Textures store their sides in 16 bits for every reader that shows them.
inline constexpr int kMaxPictureSide = 65535;

struct TPictureFile {
  TRgbaImage image;
  // An indexed picture's own indices (width × height, rows top first); empty for any other.
  std::vector<std::uint8_t> indices;
  // An indexed picture's colour table: red, green, blue of each of its (up to 256) entries. An
  // index beyond the table is black in `image`, as libpng reads it.
  std::vector<std::uint8_t> colour_table;
  // An indexed picture's alpha of index 0 (from a PNG's tRNS), whether or not a pixel uses it: a
  // transparent texture's export marks its colour key so.
  std::uint8_t index_zero_alpha = 255;

  bool Indexed() const { return !indices.empty(); }
  int ColourCount() const { return static_cast<int>(colour_table.size() / 3); }
};

// Reads a picture from a disk path or a compound name, as its extension (.png or .bmp, in any
// letter case) says. Raises "Not a PNG or BMP picture" for another extension, the readers' errors
// ("Not a PNG file", "BMP file is cut short", ...) and the file layer's.
TPictureFile ReadPictureFile(TGameFiles& files, const std::string& name);

// Raises Exception unless the picture has at least one pixel and no side above kMaxPictureSide.
void CheckPictureSize(std::int64_t width, std::int64_t height);
