/*
 * Checks FormatFixed on exact binary values built by Ext. The cases cover an exact half rounding
 * up, a half just missed inside and beyond 18 significant digits, a carry into the whole part,
 * values far below the last decimal, and whole numbers. The two-decimal and whole-number texts of
 * a stored Real48 are then checked under a comma decimal point, set in both the C++ global locale
 * and the C numeric locale.
 */
#include "sprite/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "sprite/sprite_sizing.h"

namespace {

// value = mantissa × 2^exponent, normalised to a 64-bit mantissa.
Extended Ext(std::uint64_t mantissa, int exponent) {
  // FromInteger gives a normalised mantissa, and adding to the exponent scales by a power of two
  // with no rounding, so every case value is exact.
  Extended e = Extended::FromInteger(mantissa);
  e.exponent += exponent;
  return e;
}

struct FixedCase {
  const char* what;
  Extended value;
  int decimals;
  std::string text;
};

void PrintTo(const FixedCase& c, std::ostream* os) {
  *os << c.what;
}

class FormatFixedTest : public testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTest, Text) {
  const FixedCase& c = GetParam();
  EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text);
}

constexpr std::uint64_t kOneEighth = std::uint64_t{1} << 63;  // × 2^-66 is 0.125

// For example, Ext(511, -9) is 511/512 = 0.998046875, which rounds up to 1.00 and carries into the
// units; Ext(1, -7) is 0.0078125, whose first dropped digit is 7, so it gives 0.01.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatFixedTest,
    testing::Values(
        FixedCase{"zero", Extended{}, 2, "0.00"}, FixedCase{"zero whole", Extended{}, 0, "0"},
        FixedCase{"0.125 exactly rounds up", Ext(1, -3), 2, "0.13"},
        FixedCase{"0.375", Ext(3, -3), 2, "0.38"},
        // Within the 18 significant digits below a half: taken to 0.125000000000000000 first.
        FixedCase{"0.125 - 2^-65", Ext(kOneEighth - 2, -66), 2, "0.13"},
        // Beyond them: 0.124999999999999999 stays below the half.
        FixedCase{"0.125 - 2^-60", Ext(kOneEighth - 64, -66), 2, "0.12"},
        FixedCase{"carry into the whole part", Ext(511, -9), 2, "1.00"},
        FixedCase{"a half in whole numbers", Ext(1, -1), 0, "1"},
        FixedCase{"2.5 in whole numbers", Ext(5, -1), 0, "3"},
        FixedCase{"318.75 in whole numbers", Ext(1275, -2), 0, "319"},
        FixedCase{"0.375 in whole numbers", Ext(3, -3), 0, "0"},
        FixedCase{"0.0078125: all digits dropped, rounds up", Ext(1, -7), 2, "0.01"},
        FixedCase{"0.00390625: all digits dropped, rounds down", Ext(1, -8), 2, "0.00"},
        FixedCase{"2^-20: far below the last decimal", Ext(1, -20), 2, "0.00"},
        FixedCase{"an integer with decimals", Ext(4294967295u, 0), 2, "4294967295.00"},
        FixedCase{"131072", Ext(1, 17), 0, "131072"},
        FixedCase{"three decimals", Ext(1, -3), 3, "0.125"}));

TEST(NumberTextTest, TwoDecimalsAndWholeNumbersOfAStoredValue) {
  const Real48 value = Real48::Store(Ext(1275, -2));  // 318.75
  EXPECT_EQ(TwoDecimalsText(value), "318.75");
  EXPECT_EQ(WholeNumberText(value), "319");
}

// A numeric locale with a decimal comma changes nothing: the texts never go through it.
TEST(NumberTextTest, DecimalPointWhateverTheLocale) {
  struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // locale::global returns the previous global locale; it is kept so it can be put back
  // afterwards. The locale object takes ownership of the new facet.
  const std::locale saved =
      std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  std::string c_locale_before = std::setlocale(LC_NUMERIC, nullptr);
  // Installed locale names differ between systems, so several are tried; if none exists, the C
  // locale stays unchanged and only the C++ comma locale is in effect.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
    if (std::setlocale(LC_NUMERIC, name)) break;
  }
  const std::string text = JkuText(PixelsToBaseJku(64));
  // Position 1 gives 0.2 × 0.8 = 0.16 JKU, and × 320 that is about 51.2 pixels, so the
  // whole-number text is "51".
  const std::string whole = TrackBarSpriteSize(PixelsToBaseJku(64), 1).PixelsText();
  // Both locales are restored before the checks, so only the two text computations run under the
  // comma locales.
  std::setlocale(LC_NUMERIC, c_locale_before.c_str());
  std::locale::global(saved);
  EXPECT_EQ(text, "0.20");
  EXPECT_EQ(whole, "51");
}

}  // namespace
