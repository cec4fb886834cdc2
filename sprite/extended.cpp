#include "sprite/extended.h"

namespace {

struct U128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

U128 Multiply64(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;
  const std::uint64_t a_low = a & kLow32, a_high = a >> 32;
  const std::uint64_t b_low = b & kLow32, b_high = b >> 32;
  const std::uint64_t p0 = a_low * b_low;
  const std::uint64_t p1 = a_low * b_high;
  const std::uint64_t p2 = a_high * b_low;
  const std::uint64_t p3 = a_high * b_high;
  const std::uint64_t middle = (p0 >> 32) + (p1 & kLow32) + (p2 & kLow32);
  return {p3 + (p1 >> 32) + (p2 >> 32) + (middle >> 32), (p0 & kLow32) | (middle << 32)};
}

int TopBit(std::uint64_t value) {
  int bit = -1;
  while (value != 0) {
    value >>= 1;
    ++bit;
  }
  return bit;
}

}  // namespace

Extended Extended::FromInteger(std::uint64_t value) {
  if (value == 0) return {};
  const int shift = 63 - TopBit(value);
  return {value << shift, -shift};
}

Extended MultiplyExtended(const Extended& a, const Extended& b) {
  if (a.IsZero() || b.IsZero()) return {};
  // Both mantissas have bit 63 set, so the 128-bit product has its top bit at 127 or 126.
  const U128 product = Multiply64(a.mantissa, b.mantissa);
  std::uint64_t kept;
  std::uint64_t rest;  // the dropped bits, aligned so that a half is exactly bit 63
  int shift;
  if (product.high >> 63) {
    kept = product.high;
    rest = product.low;
    shift = 64;
  } else {
    kept = (product.high << 1) | (product.low >> 63);
    rest = product.low << 1;
    shift = 63;
  }
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  if (rest > kHalf || (rest == kHalf && (kept & 1) != 0)) {
    ++kept;
    if (kept == 0) {  // carried out of the top bit
      kept = kHalf;
      ++shift;
    }
  }
  return {kept, a.exponent + b.exponent + shift};
}
