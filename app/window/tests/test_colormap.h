// A colormap for the window tests, and the palette it gives a picture.
#pragma once

#include <algorithm>
#include <cstdint>

#include "imaging/colormap.h"
#include "imaging/palette.h"
#include "testing/fixtures.h"

// Palette entry i is (i, 255 - i, i / 2); the light table maps i to 255 - i.
inline fixture::Bytes TestColormap() {
  fixture::Bytes bytes(kColormapLightTableOffset + 256, 0);
  std::copy_n("CMP ", 4, bytes.begin());
  for (int i = 0; i < 256; ++i) {
    bytes[kColormapPaletteOffset + 3 * i] = std::uint8_t(i);
    bytes[kColormapPaletteOffset + 3 * i + 1] = std::uint8_t(255 - i);
    bytes[kColormapPaletteOffset + 3 * i + 2] = std::uint8_t(i / 2);
    bytes[kColormapLightTableOffset + i] = std::uint8_t(255 - i);
  }
  return bytes;
}

// Entry i takes the colour of entry 255 - i of the colormap's palette.
inline TPalette TestColormapPalette() {
  TPalette palette{};
  for (int i = 0; i < 256; ++i) {
    const int from = 255 - i;
    palette[3 * i] = std::uint8_t(from);
    palette[3 * i + 1] = std::uint8_t(255 - from);
    palette[3 * i + 2] = std::uint8_t(from / 2);
  }
  return palette;
}

// A colormap of every light row: palette entry i is (i, 255 - i, i / 2), as TestColormap's; row L
// sends index i to (i + L) mod 256, so that every level draws every index differently.
inline fixture::Bytes LitTestColormap() {
  fixture::Bytes bytes(kColormapLightRowsOffset + kLightLevels * 256, 0);
  std::copy_n("CMP ", 4, bytes.begin());
  for (int i = 0; i < 256; ++i) {
    bytes[kColormapPaletteOffset + 3 * i] = std::uint8_t(i);
    bytes[kColormapPaletteOffset + 3 * i + 1] = std::uint8_t(255 - i);
    bytes[kColormapPaletteOffset + 3 * i + 2] = std::uint8_t(i / 2);
    for (int level = 0; level < kLightLevels; ++level)
      bytes[kColormapLightRowsOffset + 256 * level + i] = std::uint8_t(i + level);
  }
  return bytes;
}

// The palette LitTestColormap gives at a light level, worked out from its rule.
inline TPalette LitTestPalette(int level) {
  TPalette palette{};
  for (int i = 0; i < 256; ++i) {
    const int drawn = (i + level) % 256;
    palette[3 * i] = std::uint8_t(drawn);
    palette[3 * i + 1] = std::uint8_t(255 - drawn);
    palette[3 * i + 2] = std::uint8_t(drawn / 2);
  }
  return palette;
}
