/*
 * Builds the import benchmarks' inputs deterministically from small integer seeds. Photo draws its
 * colours, wave frequencies and shapes from a seeded generator and then paints a 256 × 256 opaque
 * RGBA picture. PhotoPng drops the alpha bytes from that picture to make an 8-bit RGB PNG.
 * Colormap builds 16 hue ramps of 16 shades with an identity full-light row, and ColormapPalette
 * reads those 768 palette bytes back out of the colormap. The same seed always gives the same
 * picture.
 */
#include "bench/import_corpus.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace import_corpus {

namespace {

// One step of a 32-bit congruential generator that advances the caller's state in place and wraps
// through unsigned overflow; only the top 24 bits are returned, because the low bits of such a
// generator repeat with short periods.
std::uint32_t Next(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Maps 16 bits of Next onto [0, 1] with both ends reachable: 0 gives 0.0 and 0xFFFF gives 1.0.
double Unit(std::uint32_t& state) {
  return (Next(state) & 0xFFFF) / 65535.0;
}

}  // namespace

TRgbaImage Photo(int seed) {
  // Every draw below comes from this one state in a fixed order, so adding or reordering a draw
  // changes every picture made from then on.
  std::uint32_t state = 2654435761u * static_cast<std::uint32_t>(seed + 1);
  // A sky-to-ground gradient, waves of light, and a few soft-edged shapes of other colours.
  double top[3], bottom[3], wave[3];
  for (int c = 0; c < 3; ++c) {
    top[c] = 40 + 200 * Unit(state);
    bottom[c] = 20 + 180 * Unit(state);
    wave[c] = 10 + 30 * Unit(state);
  }
  // Spatial frequencies of the wave in radians per pixel, each between 0.01 and 0.06.
  const double fx = 0.01 + 0.05 * Unit(state), fy = 0.01 + 0.05 * Unit(state);
  struct Blob {
    double x, y, radius, colour[3];
  };
  std::array<Blob, 6> blobs;
  for (Blob& b : blobs) {
    b.x = kSide * Unit(state);
    b.y = kSide * Unit(state);
    b.radius = 15 + 60 * Unit(state);
    for (double& c : b.colour) c = 255 * Unit(state);
  }
  TRgbaImage image(kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    std::uint8_t* row = image.Row(y);
    for (int x = 0; x < kSide; ++x) {
      const double t = static_cast<double>(y) / (kSide - 1);
      double colour[3];
      for (int c = 0; c < 3; ++c) {
        // The phase offset + c shifts each channel's wave, so the channels peak at different
        // places; at y = 0, t is 0 and the row is top plus the wave.
        colour[c] = top[c] * (1 - t) + bottom[c] * t + wave[c] * std::sin(fx * x + fy * y + c);
      }
      for (const Blob& b : blobs) {
        const double d = std::hypot(x - b.x, y - b.y) / b.radius;
        // Full weight 0.8 within half a radius, fading linearly to 0 at 1.5 radii; for example d =
        // 1.0 gives 0.5 × 0.8 = 0.4.
        const double weight = std::clamp(1.5 - d, 0.0, 1.0) * 0.8;
        for (int c = 0; c < 3; ++c) colour[c] = colour[c] * (1 - weight) + b.colour[c] * weight;
      }
      for (int c = 0; c < 3; ++c) {
        const double grain = static_cast<int>(Next(state) % 13) - 6;
        // The clamp comes before the cast because the gradient plus wave and grain can run past 0
        // or 255 (top up to 240, plus a wave of up to 40, plus 6).
        row[4 * x + c] = static_cast<std::uint8_t>(std::clamp(colour[c] + grain, 0.0, 255.0));
      }
      row[4 * x + 3] = 255;
    }
  }
  return image;
}

fixture::Bytes PhotoPng(int seed) {
  const TRgbaImage image = Photo(seed);
  fixture::PngPicture png{kSide, kSide, 2, 8};
  png.samples.reserve(static_cast<std::size_t>(kSide) * kSide * 3);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    // Skips every fourth byte, which is alpha in the tightly packed RGBA pixels, leaving the
    // samples that the RGB PNG header above expects.
    if (i % 4 != 3) png.samples.push_back(image.pixels[i]);
  }
  return fixture::Png(png);
}

fixture::Bytes Colormap() {
  // Sixteen hues, each a ramp of sixteen shades from bright to near black, as game palettes go.
  TPalette palette;
  for (int hue = 0; hue < 16; ++hue) {
    const double angle = hue * 2 * 3.14159265358979 / 16;
    const double base[3] = {0.5 + 0.5 * std::cos(angle), 0.5 + 0.5 * std::cos(angle - 2.1),
                            0.5 + 0.5 * std::cos(angle + 2.1)};
    for (int shade = 0; shade < 16; ++shade) {
      // Runs from 1.0 at shade 0 down to 1/16 at shade 15, so no shade reaches pure black.
      const double light = 1.0 - shade / 16.0;
      for (int c = 0; c < 3; ++c) {
        // Hue 0 ignores its cosine base and becomes a grey ramp from 255 downwards.
        const double grey = hue == 0 ? 1.0 : base[c];
        palette[3 * (16 * hue + shade) + c] = static_cast<std::uint8_t>(255 * light * grey);
      }
    }
  }
  std::array<std::uint8_t, 256> full_light;
  // Maps each index to itself, so the full-light row leaves the palette unchanged.
  for (int i = 0; i < 256; ++i) full_light[i] = static_cast<std::uint8_t>(i);
  return fixture::Colormap(palette, full_light);
}

TPalette ColormapPalette() {
  const fixture::Bytes cmp = Colormap();
  TPalette palette;
  // Takes the 256 RGB entries stored from byte 64 onwards, which matches the layout that
  // fixture::Colormap writes.
  std::copy_n(cmp.begin() + 64, 768, palette.begin());
  return palette;
}

}  // namespace import_corpus
