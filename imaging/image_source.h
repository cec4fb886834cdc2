// TImageSource: an 8-bit indexed picture that delivers its pixel rows one at a time, top row first.
// It holds the picture's size and a BMP colour table, and turns the whole picture into a bitmap by
// writing an uncompressed 8-bit BMP file image into memory and loading the bitmap from it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "imaging/palette.h"
#include "platform/bitmap8.h"
#include "platform/memory_stream.h"

struct TImageInfo {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

class TImageSource {
 public:
  TImageSource() = default;
  virtual ~TImageSource() = default;
  TImageSource(const TImageSource&) = delete;
  TImageSource& operator=(const TImageSource&) = delete;

  const TImageInfo& Info() const { return info_; }

  // Fills the colour table from a palette (red, green, blue become blue, green, red, 0).
  void SetPalette(const TPalette& palette);

  // The 1078 bytes before the pixel rows of the BMP file image, written at the stream's position.
  void WriteBitmapHeader(TMemoryStream& stream) const;

  // The whole picture as a new bitmap. Calls ReadRow exactly height times; an error from ReadRow
  // leaves with nothing returned.
  std::unique_ptr<TBitmap8> GetBitmap();

  // Entry i: blue, green, red, 0. All zero until SetPalette, which draws everything black.
  const std::array<std::uint8_t, 1024>& ColourTable() const { return colour_table_; }

 protected:
  // Fills the first width bytes of `row` with the next row of palette indices.
  virtual void ReadRow(std::uint8_t* row) = 0;

  TImageInfo info_;

 private:
  std::array<std::uint8_t, 1024> colour_table_{};
};
