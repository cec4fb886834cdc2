// A texture's thumbnail for the texture browser: its first cel at the mip level nearest the
// thumbnail's side, fitted into a square of that side, in the palette given (16-bit textures in
// their own colours), transparent pixels over a grey checkerboard; and the facts that its tooltip
// tells. Thumbnails are decoded on worker threads: a QImage and a QPainter on it may live there.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>

#include "imaging/image_source.h"
#include "imaging/material.h"
#include "imaging/palette.h"
#include "vfs/file.h"

struct TThumbnail {
  // At most side × side, RGB32; null when the texture cannot be shown.
  QImage image;
  // Why it cannot be shown: the reader's message ("Not a MAT file", "MAT file is cut short: ...").
  std::string problem;
  TImageInfo size;  // of the first cel, in pixels
  int cels = 0;
  std::uint32_t mips = 0;
  TTextureFormat format = TTextureFormat::kIndexed;
};

// Reads the texture from the file and makes its thumbnail. Never raises for what the file holds:
// a file that cannot be read gives its message as the problem (memory running out still raises).
TThumbnail DecodeThumbnail(TFile& file, int side, const TPalette& palette);

// The mip level whose longer side is nearest `side`; the larger picture of two as near.
int NearestMipLevel(TImageInfo size, std::uint32_t mip_count, int side);

// The picture fitted into a square of `side` (down smoothly, up by whole pixels), its transparent
// pixels over the checkerboard.
QImage FittedThumbnail(const QImage& picture, int side);
