/*
 * Checks the sizing chain: base JKU label texts for chosen pixel counts, then the box text and
 * preview pixels at each track bar position. Position 2 must keep the base size exactly, and
 * positions outside 0 to 4 must raise. Where long double has a 64-bit mantissa, every pixel count
 * from 0 to 65535 is recomputed at every position with long double arithmetic and printf. The
 * stored values and texts must match those.
 */
#include "sprite/sprite_sizing.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/errors.h"

namespace {

struct BaseCase {
  std::uint16_t pixels;
  std::string jku_text;
};

void PrintTo(const BaseCase& c, std::ostream* os) {
  *os << c.pixels << " px";
}

class BaseJkuTest : public testing::TestWithParam<BaseCase> {};

TEST_P(BaseJkuTest, LabelTextOfTheConvertedSize) {
  EXPECT_EQ(JkuText(PixelsToBaseJku(GetParam().pixels)), GetParam().jku_text);
}

// 40 px is exactly 0.125 JKU, a half at the second decimal, so it gives "0.13"; 72 px is stored
// just below 0.225, so it gives "0.22".
INSTANTIATE_TEST_SUITE_P(
    Widths, BaseJkuTest,
    testing::Values(BaseCase{64, "0.20"},
                    // 0.125 and 0.625 round half away from zero.
                    BaseCase{40, "0.13"}, BaseCase{200, "0.63"}, BaseCase{1000, "3.13"},
                    // These follow from storing the product with 40 significant bits first.
                    BaseCase{8, "0.03"}, BaseCase{24, "0.08"}, BaseCase{56, "0.17"},
                    BaseCase{72, "0.22"}, BaseCase{104, "0.32"}, BaseCase{136, "0.43"},
                    BaseCase{0, "0.00"}, BaseCase{320, "1.00"}, BaseCase{65535, "204.80"}));

// 72/320 = 0.225 is not exact in binary, and the stored 40-bit value falls below it, which is why
// its label reads "0.22".
TEST(BaseJkuTest, SeventyTwoPixelsAreStoredJustBelowTheHalf) {
  const double stored = PixelsToBaseJku(72).ToDouble();
  EXPECT_LT(stored, 0.225);
  EXPECT_GT(stored, 0.225 - 1e-12);
}

struct StepCase {
  std::uint16_t pixels;
  int position;
  std::string jku_text;
  int preview_pixels;
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.pixels << " px at position " << c.position;
}

class TrackBarStepTest : public testing::TestWithParam<StepCase> {};

TEST_P(TrackBarStepTest, BoxTextAndPreviewSize) {
  const StepCase& c = GetParam();
  const TSpriteSize size = TrackBarSpriteSize(PixelsToBaseJku(c.pixels), c.position);
  EXPECT_EQ(size.JkuText(), c.jku_text);
  EXPECT_EQ(size.PreviewPixels(), c.preview_pixels);
  EXPECT_EQ(size.PixelsText(), std::to_string(c.preview_pixels));
}

// For example, 255 px is 0.796875 JKU; at position 3 that is × 1.25 = 0.99609375, shown as "1.00",
// and × 320 = 318.75, which rounds to 319 pixels. 65535 px at position 4 is about 409.59375 JKU,
// shown as "409.59", and 131070 pixels.
INSTANTIATE_TEST_SUITE_P(Positions, TrackBarStepTest,
                         testing::Values(StepCase{64, 0, "0.10", 32}, StepCase{64, 1, "0.16", 51},
                                         StepCase{64, 2, "0.20", 64}, StepCase{64, 3, "0.25", 80},
                                         StepCase{64, 4, "0.40", 128}, StepCase{8, 0, "0.01", 4},
                                         StepCase{8, 4, "0.05", 16}, StepCase{255, 3, "1.00", 319},
                                         StepCase{0, 0, "0.00", 0}, StepCase{0, 4, "0.00", 0},
                                         StepCase{65535, 4, "409.59", 131070}));

TEST(TrackBarStepTest, PositionTwoKeepsTheBaseSize) {
  for (std::uint16_t pixels : {1, 8, 40, 72, 255, 1000, 65535}) {
    const Real48 base = PixelsToBaseJku(pixels);
    // The factor at position 2 is exactly 1, so the stored product must equal the base bit for
    // bit.
    EXPECT_EQ(TrackBarSpriteSize(base, kTrackBarStart).jku, base) << pixels;
  }
}

TEST(TrackBarStepTest, PositionsOutsideTheTrackBarAreRefused) {
  const Real48 base = PixelsToBaseJku(64);
  EXPECT_THROW(TrackBarSpriteSize(base, -1), Exception);
  EXPECT_THROW(TrackBarSpriteSize(base, 5), Exception);
}

#if LDBL_MANT_DIG == 64
// Where long double has a 64-bit mantissa (x87), it forms the same products as the integer code.
// Every pixel count at every position is checked against it, and the texts against printf's exact
// rounding (which goes to the even neighbour on an exact half, where the window rounds up).

long double StoreLd(long double x) {
  // frexp puts x into [0.5, 1) × 2^e, so ldexp(x, 40 - e) has 40 bits before the point; floor(+
  // 0.5) rounds those non-negative values half up, then the scale is undone.
  if (x == 0) return 0;
  int e = 0;
  std::frexp(x, &e);
  return std::ldexp(std::floor(std::ldexp(x, 40 - e) + 0.5L), e - 40);
}

std::string ExpectedText(long double value, int decimals) {
  const long double scale = decimals == 2 ? 100.0L : 1.0L;
  const long double scaled = value * scale;  // exact: 40 bits times 7
  // An exact half is pushed up before printing, because printf would round it to the even
  // neighbour. For example, 0.125 × 100 = 12.5 becomes 0.13 and prints "0.13".
  if (scaled - std::floor(scaled) == 0.5L) {
    value = (std::floor(scaled) + 1) / scale;
  }
  char text[64];
  std::snprintf(text, sizeof text, decimals == 2 ? "%.2Lf" : "%.0Lf", value);
  return text;
}

TEST(LongDoubleAgreementTest, EveryPixelCountAtEveryPosition) {
  const long double factors[] = {0.5L, 0.8L, 1.0L, 1.25L, 2.0L};
  int mismatches = 0;
  // Stops after ten mismatches, so a systematic difference reports a few cases instead of
  // thousands.
  for (int pixels = 0; pixels <= 65535 && mismatches < 10; ++pixels) {
    // Follows the same steps as PixelsToBaseJku: store the pixel count, multiply by 1/320, and
    // store the product.
    const long double base_ld = StoreLd(StoreLd(pixels) * 0.003125L);
    const Real48 base = PixelsToBaseJku(static_cast<std::uint16_t>(pixels));
    if (static_cast<long double>(base.ToDouble()) != base_ld ||
        JkuText(base) != ExpectedText(base_ld, 2)) {
      ADD_FAILURE() << "base of " << pixels << " px";
      ++mismatches;
    }
    for (int position = 0; position <= 4; ++position) {
      const long double jku_ld = StoreLd(base_ld * factors[position]);
      const long double pixels_ld = StoreLd(jku_ld * 320.0L);
      const TSpriteSize size = TrackBarSpriteSize(base, position);
      if (static_cast<long double>(size.jku.ToDouble()) != jku_ld ||
          static_cast<long double>(size.pixels.ToDouble()) != pixels_ld ||
          size.JkuText() != ExpectedText(jku_ld, 2) ||
          size.PixelsText() != ExpectedText(pixels_ld, 0)) {
        ADD_FAILURE() << pixels << " px at position " << position;
        ++mismatches;
      }
    }
  }
}
#endif

}  // namespace
