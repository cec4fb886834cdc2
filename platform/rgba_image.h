// A true-colour picture beside the 8-bit bitmap: width × height pixels of red, green, blue and
// alpha, 8 bits each, rows top first, no padding. Alpha 255 is opaque, 0 fully transparent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TRgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  TRgbaImage() = default;
  TRgbaImage(int w, int h)
      : width(w),
        height(h),
        pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {}

  std::uint8_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width * 4; }
  const std::uint8_t* Row(int y) const {
    return pixels.data() + static_cast<std::size_t>(y) * width * 4;
  }
};
