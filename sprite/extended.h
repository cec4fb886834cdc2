// Extended: a real number with a 64-bit mantissa, the precision in which every product of the
// sprite sizing is formed. Kept as an integer mantissa and a binary exponent, so the results are
// the same bits on every compiler, also where long double has only 53 bits.
#pragma once

#include <cstdint>

struct Extended {
  // The value is mantissa × 2^exponent. The mantissa's top bit (bit 63) is set, or it is 0 for
  // zero.
  std::uint64_t mantissa = 0;
  int exponent = 0;

  static Extended FromInteger(std::uint64_t value);

  bool IsZero() const { return mantissa == 0; }
  friend bool operator==(const Extended&, const Extended&) = default;
};

// The product rounded to a 64-bit mantissa, halves to the even neighbour, as the floating-point
// unit rounds in extended precision.
Extended MultiplyExtended(const Extended& a, const Extended& b);
