// Real48: the 6-byte real in which the sprite sizes are stored. 40 significant bits (a sign bit, 39
// fraction bits after an implicit leading one, an 8-bit exponent). Storing a product rounds its
// 64-bit mantissa to 40 bits with halves rounded up in magnitude, not to the even neighbour; that
// decides the last digit shown for some sizes (72 pixels are stored just below 0.225 JKU).
//
// Only non-negative values occur: sizes come from pixel counts and positive factors.
#pragma once

#include <cstdint>

#include "sprite/extended.h"

class Real48 {
 public:
  static constexpr int kMantissaBits = 40;

  Real48() = default;

  // Rounds to 40 significant bits, halves away from zero.
  static Real48 Store(const Extended& value);

  // Exact: every integer below 2^40 fits.
  static Real48 FromInteger(std::uint32_t value) { return Store(Extended::FromInteger(value)); }

  // The value is Mantissa() × 2^Exponent(); the mantissa has bit 39 set, or is 0 for zero.
  std::uint64_t Mantissa() const { return mantissa_; }
  int Exponent() const { return exponent_; }
  bool IsZero() const { return mantissa_ == 0; }

  // Exact: 40 bits fit into either.
  Extended ToExtended() const;
  double ToDouble() const;

  friend bool operator==(const Real48&, const Real48&) = default;

 private:
  Real48(std::uint64_t mantissa, int exponent) : mantissa_(mantissa), exponent_(exponent) {}

  std::uint64_t mantissa_ = 0;
  int exponent_ = 0;
};
