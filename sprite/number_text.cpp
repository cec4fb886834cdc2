#include "sprite/number_text.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kSignificantDigits = 18;

// A non-negative decimal number: digits (most significant first, no leading zeros, empty for zero)
// times 10^-scale.
struct Decimal {
  std::vector<std::uint8_t> digits;
  int scale = 0;
};

// digits := digits × factor, digits least significant first.
void MultiplyDigits(std::vector<std::uint8_t>& digits, std::uint64_t factor) {
  std::uint64_t carry = 0;
  for (std::uint8_t& digit : digits) {
    const std::uint64_t v = digit * factor + carry;
    digit = static_cast<std::uint8_t>(v % 10);
    carry = v / 10;
  }
  for (; carry != 0; carry /= 10) digits.push_back(static_cast<std::uint8_t>(carry % 10));
}

// digits := digits × base^count, a few powers at a time.
void MultiplyByPower(std::vector<std::uint8_t>& digits, std::uint64_t base, int count) {
  // 2^30 and 5^13 both stay below 2^31, so digit × factor + carry cannot overflow.
  const int chunk = base == 2 ? 30 : 13;
  while (count > 0) {
    const int n = count < chunk ? count : chunk;
    std::uint64_t factor = 1;
    for (int i = 0; i < n; ++i) factor *= base;
    MultiplyDigits(digits, factor);
    count -= n;
  }
}

// The exact value of mantissa × 2^exponent: for a negative exponent e it is
// mantissa × 5^-e × 10^e, so every binary fraction has a finite expansion.
Decimal ExactDecimal(std::uint64_t mantissa, int exponent) {
  Decimal d;
  if (mantissa == 0) return d;
  std::vector<std::uint8_t> reversed;
  for (std::uint64_t m = mantissa; m != 0; m /= 10)
    reversed.push_back(static_cast<std::uint8_t>(m % 10));
  if (exponent > 0) MultiplyByPower(reversed, 2, exponent);
  if (exponent < 0) MultiplyByPower(reversed, 5, -exponent);
  d.digits.assign(reversed.rbegin(), reversed.rend());
  d.scale = exponent < 0 ? -exponent : 0;
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the first dropped digit.
void RoundToDigits(Decimal& d, std::size_t keep) {
  if (d.digits.size() <= keep) return;
  const int dropped = static_cast<int>(d.digits.size() - keep);
  const bool up = d.digits[keep] >= 5;
  d.digits.resize(keep);
  d.scale -= dropped;
  if (up) {
    std::size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == 9) d.digits[--i] = 0;
    if (i > 0) {
      ++d.digits[i - 1];
    } else {
      d.digits.insert(d.digits.begin(), 1);
    }
  }
}

std::string Fixed(std::uint64_t mantissa, int exponent, int decimals) {
  Decimal d = ExactDecimal(mantissa, exponent);
  RoundToDigits(d, kSignificantDigits);
  if (d.scale > decimals) {
    // Keep the digits above the last decimal; none may remain, and rounding may then give one.
    const int drop = d.scale - decimals;
    const int size = static_cast<int>(d.digits.size());
    if (drop > size) {
      d = Decimal{};
    } else if (drop == size) {
      const bool up = d.digits.front() >= 5;
      d.digits.clear();
      if (up) d.digits.push_back(1);
      d.scale = decimals;
    } else {
      RoundToDigits(d, static_cast<std::size_t>(size - drop));
    }
  }
  // Now scale <= decimals: pad with zeros to exactly `decimals` digits after the point and at least
  // one before it.
  const auto shown = static_cast<std::size_t>(decimals);
  std::string text;
  for (std::uint8_t digit : d.digits) text += static_cast<char>('0' + digit);
  text.append(shown - static_cast<std::size_t>(d.scale), '0');
  if (text.size() < shown + 1) text.insert(0, shown + 1 - text.size(), '0');
  if (decimals > 0) text.insert(text.size() - shown, 1, '.');
  return text;
}

}  // namespace

std::string FormatFixed(const Extended& value, int decimals) {
  return Fixed(value.mantissa, value.exponent, decimals);
}

std::string FormatFixed(const Real48& value, int decimals) {
  return Fixed(value.Mantissa(), value.Exponent(), decimals);
}

std::string TwoDecimalsText(const Real48& value) {
  return FormatFixed(value, 2);
}

std::string WholeNumberText(const Real48& value) {
  return FormatFixed(value, 0);
}
