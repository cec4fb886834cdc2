// The pictures and the colormap that the import benchmarks map: photograph-like RGB pictures of
// 256 × 256 (soft gradients, blurred shapes and grain, tens of thousands of colours each) and a
// game-like colormap of sixteen hue ramps.
#pragma once

#include "imaging/palette.h"
#include "platform/rgba_image.h"
#include "testing/fixtures.h"

namespace import_corpus {

inline constexpr int kSide = 256;

// Picture `seed`, opaque.
TRgbaImage Photo(int seed);

// The same picture as an 8-bit RGB PNG.
fixture::Bytes PhotoPng(int seed);

// The colormap file, and the palette export colours with it (its palette through the full-light
// row).
fixture::Bytes Colormap();
TPalette ColormapPalette();

}  // namespace import_corpus
