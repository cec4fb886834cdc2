#include "imaging/nearest_colour.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The definition itself: the least squared distance, ties to the lowest index.
std::uint8_t BruteForce(const TPalette& palette, bool skip_zero, int r, int g, int b) {
  int best = -1;
  int best_distance = 0;
  for (int i = skip_zero ? 1 : 0; i < 256; ++i) {
    const int dr = r - palette[3 * i], dg = g - palette[3 * i + 1], db = b - palette[3 * i + 2];
    const int distance = dr * dr + dg * dg + db * db;
    if (best < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return static_cast<std::uint8_t>(best);
}

TPalette RandomPalette(std::mt19937& random) {
  TPalette palette;
  for (auto& byte : palette) byte = static_cast<std::uint8_t>(random());
  return palette;
}

// Few distinct colours, each many times over, and close together: ties everywhere.
TPalette CrowdedPalette(std::mt19937& random) {
  TPalette palette;
  for (int i = 0; i < 256; ++i) {
    const int pick = static_cast<int>(random() % 12);
    palette[3 * i] = static_cast<std::uint8_t>(100 + 2 * (pick % 3));
    palette[3 * i + 1] = static_cast<std::uint8_t>(100 + 2 * (pick / 3 % 2));
    palette[3 * i + 2] = static_cast<std::uint8_t>(100 + 2 * (pick / 6));
  }
  return palette;
}

// A grey ramp in steps of 2: every odd grey lies halfway between two entries.
TPalette GreyRamp() {
  TPalette palette;
  for (int i = 0; i < 256; ++i)
    palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] =
        static_cast<std::uint8_t>(std::min(255, 2 * (i % 128)));
  return palette;
}

void ExpectBruteForce(const TPalette& palette, std::mt19937& random) {
  for (const bool skip_zero : {false, true}) {
    TNearestColour nearest(palette, skip_zero);
    // A lattice through the whole cube, every cell met, then random colours.
    for (int r = 0; r < 256; r += 7) {
      for (int g = 0; g < 256; g += 7) {
        for (int b = 0; b < 256; b += 7) {
          ASSERT_EQ(nearest.Index(r, g, b), BruteForce(palette, skip_zero, r, g, b))
              << r << "," << g << "," << b << " skip zero " << skip_zero;
        }
      }
    }
    for (int i = 0; i < 20000; ++i) {
      const int r = random() % 256, g = random() % 256, b = random() % 256;
      ASSERT_EQ(nearest.Index(r, g, b), BruteForce(palette, skip_zero, r, g, b))
          << r << "," << g << "," << b << " skip zero " << skip_zero;
    }
  }
}

TEST(NearestColourTest, AgreesWithBruteForceOnEveryKindOfPalette) {
  std::mt19937 random(15);
  ExpectBruteForce(DefaultPalette, random);
  ExpectBruteForce(GreyRamp(), random);
  for (int i = 0; i < 3; ++i) ExpectBruteForce(RandomPalette(random), random);
  for (int i = 0; i < 3; ++i) ExpectBruteForce(CrowdedPalette(random), random);
}

TEST(NearestColourTest, AgreesWithBruteForceAroundEveryEntryOfTheGreyRamp) {
  // Every grey and its neighbours off the grey axis: exact hits, halfway ties and near misses.
  const TPalette palette = GreyRamp();
  TNearestColour nearest(palette, false);
  for (int v = 0; v < 256; ++v) {
    for (int d = -1; d <= 1; ++d) {
      const int g = std::clamp(v + d, 0, 255);
      ASSERT_EQ(nearest.Index(v, g, v), BruteForce(palette, false, v, g, v)) << v << " " << d;
    }
  }
}

struct Case {
  int r, g, b;
  bool skip_zero;
  int index;
};

TEST(NearestColourTest, ExactColoursTiesAndTheTransparentKey) {
  TPalette palette{};  // all black but for what is set below
  const auto set = [&](int i, int r, int g, int b) {
    palette[3 * i] = static_cast<std::uint8_t>(r);
    palette[3 * i + 1] = static_cast<std::uint8_t>(g);
    palette[3 * i + 2] = static_cast<std::uint8_t>(b);
  };
  for (int i = 0; i < 256; ++i) set(i, 255, 0, 255);
  set(0, 0, 0, 0);
  set(3, 10, 10, 10);
  set(7, 10, 10, 10);
  set(9, 0, 0, 0);
  set(20, 100, 0, 0);
  set(21, 0, 100, 0);
  set(30, 200, 200, 200);
  for (const Case& c : std::vector<Case>{
           {10, 10, 10, false, 3},  // an exact colour twice: the lower index
           {0, 0, 0, false, 0},     // black is index 0 when 0 is an ordinary colour
           {0, 0, 0, true, 9},      // and the next black when 0 is the transparent key
           {1, 2, 1, true, 9},
           {150, 150, 0, false, 20},  // equally far from 20 and 21: the lower index
           {149, 151, 0, false, 21},
           {255, 0, 254, false, 1},  // the magenta filling the rest: its lowest index
           {199, 200, 201, false, 30},
       }) {
    TNearestColour nearest(palette, c.skip_zero);
    EXPECT_EQ(nearest.Index(c.r, c.g, c.b), c.index)
        << c.r << "," << c.g << "," << c.b << " skip zero " << c.skip_zero;
  }
}

}  // namespace
