/*
 * Turns a texture's pixel count into sprite sizes using fixed binary constants. The count is
 * stored as a Real48, widened to Extended, multiplied by 1/320 and stored back. A track bar step
 * multiplies that base by its factor and stores it, then multiplies by 320 and stores again. Each
 * Store rounds before the next product, so every text is made from the stored value.
 */
#include "sprite/sprite_sizing.h"

#include <string>

#include "platform/errors.h"
#include "sprite/number_text.h"

namespace {

// 0xCCCCCCCCCCCCCCCD is 1.6 rounded to 64 bits (rounded up): 1/320 is 1.6 × 2^-9, 0.8 is 1.6 ×
// 2^-1.
constexpr std::uint64_t kMantissaOf1_6 = 0xCCCCCCCCCCCCCCCDu;

}  // namespace

Extended JkuPerPixel() {
  // The exponent counts from the mantissa's top bit, so 1.6 × 2^-9 needs -9 less the 63 places
  // below that bit.
  return {kMantissaOf1_6, -9 - 63};
}

Extended TrackBarFactor(int position) {
  switch (position) {
    case 0:
      return {std::uint64_t{1} << 63, -64};  // 0.5
    case 1:
      return {kMantissaOf1_6, -1 - 63};  // 0.8
    case 2:
      return Extended::FromInteger(1);
    case 3:
      // 5 × 2^61 × 2^-63 is 5/4, which is exact in binary, as are 0.5 and 2.
      return {std::uint64_t{5} << 61, -63};  // 1.25
    case 4:
      return Extended::FromInteger(2);
    default:
      throw Exception("Track bar position out of range: " + std::to_string(position));
  }
}

Real48 PixelsToBaseJku(std::uint16_t pixels) {
  const Real48 stored = Real48::FromInteger(pixels);
  return Real48::Store(MultiplyExtended(stored.ToExtended(), JkuPerPixel()));
}

std::string JkuText(const Real48& jku) {
  return TwoDecimalsText(jku);
}

std::string TSpriteSize::JkuText() const {
  return TwoDecimalsText(jku);
}

std::string TSpriteSize::PixelsText() const {
  return WholeNumberText(pixels);
}

int TSpriteSize::PreviewPixels() const {
  // Reads back the whole-number text, so the preview is rounded exactly as its label is (318.75
  // gives 319).
  return std::stoi(PixelsText());
}

TSpriteSize TrackBarSpriteSize(const Real48& base_jku, int position) {
  TSpriteSize size;
  size.jku = Real48::Store(MultiplyExtended(base_jku.ToExtended(), TrackBarFactor(position)));
  size.pixels =
      Real48::Store(MultiplyExtended(size.jku.ToExtended(), Extended::FromInteger(kPixelsPerJku)));
  return size;
}
