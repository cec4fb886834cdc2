#include "imaging/palette.h"

namespace {

struct Rgb {
  int r, g, b;
};

constexpr void Put(TPalette& p, int index, Rgb c) {
  p[3 * index] = static_cast<std::uint8_t>(c.r);
  p[3 * index + 1] = static_cast<std::uint8_t>(c.g);
  p[3 * index + 2] = static_cast<std::uint8_t>(c.b);
}

// `count` entries from `first`, fading linearly from `bright` down to `dark`.
constexpr void Ramp(TPalette& p, int first, int count, Rgb bright, Rgb dark) {
  for (int k = 0; k < count; ++k) {
    const int den = count - 1;
    const auto mix = [&](int a, int b) { return (a * (den - k) + b * k + den / 2) / den; };
    Put(p, first + k, {mix(bright.r, dark.r), mix(bright.g, dark.g), mix(bright.b, dark.b)});
  }
}

constexpr TPalette MakeDefaultPalette() {
  TPalette p{};
  // The entries that pictures and level makers rely on.
  Put(p, 0, {0, 0, 0});
  Ramp(p, 1, 5, {0, 255, 0}, {0, 59, 0});  // green, 255 down to 59 in steps of 49
  Ramp(p, 6, 5, {255, 0, 0}, {59, 0, 0});  // red, the same steps
  Put(p, 16, {255, 255, 255});
  Put(p, 31, {0, 0, 255});
  Ramp(p, 32, 32, {253, 253, 253}, {0, 0, 0});                // grey
  for (int i = 192; i <= 254; ++i) Put(p, i, {255, 0, 255});  // the transparent magenta
  Put(p, 255, {255, 255, 255});

  // The rest is a general-purpose set of ramps, so that any texture shows recognisable shading.
  Ramp(p, 11, 5, {0, 0, 255}, {0, 0, 59});     // blue, matching the green and red ramps
  Ramp(p, 17, 7, {255, 255, 0}, {59, 59, 0});  // yellow
  Ramp(p, 24, 7, {0, 255, 255}, {0, 59, 59});  // cyan
  constexpr Rgb kHues[8] = {
      {230, 180, 130},  // sand
      {200, 120, 60},   // rust and brown
      {255, 160, 40},   // orange fire
      {150, 200, 90},   // moss
      {90, 200, 190},   // teal
      {120, 160, 255},  // sky
      {190, 120, 230},  // violet
      {235, 170, 160},  // skin
  };
  for (int h = 0; h < 8; ++h) {
    const Rgb c = kHues[h];
    Ramp(p, 64 + 16 * h, 16, c, {c.r / 10, c.g / 10, c.b / 10});
  }
  return p;
}

}  // namespace

constinit const TPalette DefaultPalette = MakeDefaultPalette();
