/*
 * Checks DefaultPalette, a flat table of three bytes per entry, against a few fixed colours and
 * against the shape of its ramps: a falling green run, a falling red run and a falling grey run.
 * Entry reads one entry into an Rgb so that gtest can compare whole colours and print them through
 * PrintTo.
 */
#include "imaging/palette.h"

#include <gtest/gtest.h>

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Entry i starts at byte 3 × i, then red, green and blue in turn: entry 5 is bytes 15, 16 and 17.
Rgb Entry(const TPalette& p, int i) {
  return {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
}

void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

TEST(DefaultPaletteTest, HoldsTheFixedEntries) {
  EXPECT_EQ(Entry(DefaultPalette, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(Entry(DefaultPalette, 1), (Rgb{0, 255, 0}));
  EXPECT_EQ(Entry(DefaultPalette, 5), (Rgb{0, 59, 0}));
  EXPECT_EQ(Entry(DefaultPalette, 6), (Rgb{255, 0, 0}));
  EXPECT_EQ(Entry(DefaultPalette, 10), (Rgb{59, 0, 0}));
  EXPECT_EQ(Entry(DefaultPalette, 16), (Rgb{255, 255, 255}));
  EXPECT_EQ(Entry(DefaultPalette, 31), (Rgb{0, 0, 255}));
  EXPECT_EQ(Entry(DefaultPalette, 32), (Rgb{253, 253, 253}));
  EXPECT_EQ(Entry(DefaultPalette, 63), (Rgb{0, 0, 0}));
  EXPECT_EQ(Entry(DefaultPalette, 255), (Rgb{255, 255, 255}));
  for (int i = 192; i <= 254; ++i) EXPECT_EQ(Entry(DefaultPalette, i), (Rgb{255, 0, 255})) << i;
}

TEST(DefaultPaletteTest, RampsFallSteadily) {
  for (int i = 1; i < 5; ++i) EXPECT_GT(Entry(DefaultPalette, i).g, Entry(DefaultPalette, i + 1).g);
  for (int i = 6; i < 10; ++i)
    EXPECT_GT(Entry(DefaultPalette, i).r, Entry(DefaultPalette, i + 1).r);
  for (int i = 32; i < 63; ++i) {
    const Rgb c = Entry(DefaultPalette, i);
    EXPECT_TRUE(c.r == c.g && c.g == c.b) << i;
    EXPECT_GT(c.r, Entry(DefaultPalette, i + 1).r) << i;
  }
}

}  // namespace
