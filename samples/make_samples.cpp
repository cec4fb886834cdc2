// Writes the sample textures of samples/: a brick wall, a torch flame of odd width, a fire of eight
// cels that plays as an animated sprite (cut out, with a second mip level) and a colour MAT; and a
// colormap that shows them at dusk, darker at each lower light level. Usage: make_samples FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "imaging/colormap.h"
#include "imaging/nearest_colour.h"
#include "imaging/palette.h"
#include "platform/byte_order.h"
#include "testing/fixtures.h"

namespace {

// Indices into the built-in palette's ramps: 16 shades each, brightest first.
constexpr int kRust = 80;
constexpr int kFire = 96;
constexpr int kGrey = 32;

std::uint32_t Noise(std::uint32_t x, std::uint32_t y) {
  std::uint32_t h = x * 374761393u + y * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

std::vector<std::uint8_t> Bricks(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int course = y / 16;
      const int shifted = x + (course % 2) * 16;
      const bool mortar = y % 16 == 15 || shifted % 32 == 31;
      const int shade =
          static_cast<int>(Noise(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) %
                           4) +
          (course % 3);
      pixels[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint8_t>(mortar ? kGrey + 18 + shade % 3 : kRust + 3 + shade);
    }
  }
  return pixels;
}

// `frame` of `frames` sways the flame from side to side and makes it flicker.
std::vector<std::uint8_t> Flame(int width, int height, int frame = 0, int frames = 1) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 255);
  const double phase = 2 * 3.14159265358979 * frame / frames;
  for (int y = 0; y < height; ++y) {
    const double t = static_cast<double>(y) / (height - 1);  // 0 at the tip, 1 at the base
    const double centre = (width - 1) / 2.0 + (frames > 1 ? 3.0 * (1 - t) * std::sin(phase) : 0);
    const double flicker = frames > 1 ? 0.9 + 0.1 * std::cos(2 * phase + 3 * t) : 1.0;
    const double half_width = (width - 1) / 2.0 * flicker * (0.15 + 0.85 * t * (1.4 - t));
    for (int x = 0; x < width; ++x) {
      const double d = (x - centre) / (half_width + 0.5);
      if (d * d > 1.0) {
        pixels[static_cast<std::size_t>(y) * width + x] = 200;  // transparent magenta
        continue;
      }
      const int heat = static_cast<int>((1.0 - d * d) * (0.4 + 0.6 * t) * 12.0);
      pixels[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint8_t>(kFire + 13 - heat);
    }
  }
  return pixels;
}

// A colormap without a blend table: the built-in palette dimmed and turned blue, and light tables
// that darken it: row L draws each colour at (L + 1) / 64 of its brightness, as the nearest entry
// of the palette. Row 63, full light, leaves every index as it is.
std::vector<std::uint8_t> DuskColormap() {
  std::vector<std::uint8_t> cmp(kColormapLightRowsOffset + kLightLevels * 256, 0);
  cmp[0] = 'C', cmp[1] = 'M', cmp[2] = 'P', cmp[3] = ' ';
  PutLE32(cmp.data() + 4, 0x1E);
  TPalette palette;
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t* rgb = DefaultPalette.data() + 3 * i;
    palette[3 * i] = static_cast<std::uint8_t>(rgb[0] * 5 / 10);
    palette[3 * i + 1] = static_cast<std::uint8_t>(rgb[1] * 6 / 10);
    palette[3 * i + 2] = static_cast<std::uint8_t>(std::min(255, rgb[2] * 8 / 10 + 60));
  }
  std::copy(palette.begin(), palette.end(), cmp.begin() + kColormapPaletteOffset);
  TNearestColour nearest(palette, false);
  for (int row = 0; row < kLightLevels; ++row) {
    std::uint8_t* out = cmp.data() + kColormapLightRowsOffset + 256 * row;
    for (int i = 0; i < 256; ++i) {
      if (row == kFullLight) {
        out[i] = static_cast<std::uint8_t>(i);
        continue;
      }
      const auto dim = [&](int c) {
        return static_cast<std::uint8_t>(palette[3 * i + c] * (row + 1) / kLightLevels);
      };
      out[i] = nearest.Index(dim(0), dim(1), dim(2));
    }
  }
  return cmp;
}

// The fire's cels: each a flame with its transparent surround, and its half-size mip level.
fixture::MatParts Fire(int width, int height, int frames) {
  constexpr std::uint8_t kTransparent = 200;
  fixture::MatParts parts;
  for (int frame = 0; frame < frames; ++frame) {
    const std::vector<std::uint8_t> full = Flame(width, height, frame, frames);
    std::vector<std::uint8_t> pixels = full;
    for (int y = 0; y < height; y += 2) {
      for (int x = 0; x < width; x += 2)
        pixels.push_back(full[static_cast<std::size_t>(y) * width + x]);
    }
    parts.textures.push_back({static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                              2, true, kTransparent, pixels});
  }
  return parts;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Usage: make_samples FOLDER\n";
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  fixture::WriteFileBytes(folder + "bricks.mat", fixture::TextureMat(64, 64, Bricks(64, 64)));
  fixture::WriteFileBytes(folder + "flame.mat", fixture::TextureMat(37, 48, Flame(37, 48)));
  fixture::WriteFileBytes(folder + "fire.mat", fixture::Material(Fire(32, 64, 8)));
  fixture::WriteFileBytes(folder + "blue.mat", fixture::ColourMat(31));
  fixture::WriteFileBytes(folder + "dusk.cmp", DuskColormap());
  return 0;
}
