#include "sprite/real48.h"

#include <cmath>

namespace {
constexpr int kDroppedBits = 64 - Real48::kMantissaBits;
}

// Sizes stay far inside the range of the 8-bit exponent (about 1e-39 to 1e38), so there is no
// overflow or underflow to handle.
Real48 Real48::Store(const Extended& value) {
  if (value.IsZero()) return {};
  std::uint64_t kept = value.mantissa >> kDroppedBits;
  const std::uint64_t rest = value.mantissa & ((std::uint64_t{1} << kDroppedBits) - 1);
  int exponent = value.exponent + kDroppedBits;
  if (rest >= (std::uint64_t{1} << (kDroppedBits - 1))) {
    ++kept;
    if (kept == (std::uint64_t{1} << kMantissaBits)) {
      kept >>= 1;
      ++exponent;
    }
  }
  return {kept, exponent};
}

Extended Real48::ToExtended() const {
  if (IsZero()) return {};
  return {mantissa_ << kDroppedBits, exponent_ - kDroppedBits};
}

double Real48::ToDouble() const {
  return std::ldexp(static_cast<double>(mantissa_), exponent_);
}
