/*
 * Builds a whole 24-bit BMP file in memory from an RGBA image, then writes it out through the
 * replacing file writer; header fields are set by byte offset and pixel rows are copied in reverse
 * order.
 */
#include "imaging/bmp24_writer.h"

#include "platform/bitmap8.h"
#include "platform/byte_order.h"
#include "platform/errors.h"
#include "platform/file_output.h"

namespace {

constexpr std::size_t kHeadersSize = TBitmap8::kFileHeaderSize + TBitmap8::kInfoHeaderSize;

}  // namespace

std::vector<std::uint8_t> Bmp24FileBytes(const TRgbaImage& image) {
  const auto width = static_cast<std::size_t>(image.width);
  const auto height = static_cast<std::size_t>(image.height);
  const std::size_t row_size = TBitmap8::RowSize(3 * width);
  // The sum is taken in 64 bits, so a huge picture is measured rather than wrapped before the
  // 32-bit size field is checked.
  const std::uint64_t file_size = kHeadersSize + std::uint64_t{row_size} * height;
  if (file_size > 0xFFFFFFFFu) throw Exception("Picture too large for a BMP file");

  // Zero-filled, so padding bytes and every header field not set below, such as compression 0
  // (uncompressed), stay zero.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file_size), 0);
  std::uint8_t* header = bytes.data();
  header[0] = 'B';
  header[1] = 'M';
  PutLE32(header + 2, static_cast<std::uint32_t>(file_size));
  PutLE32(header + 10, static_cast<std::uint32_t>(kHeadersSize));
  std::uint8_t* info = header + TBitmap8::kFileHeaderSize;
  PutLE32(info, TBitmap8::kInfoHeaderSize);
  PutLE32(info + 4, static_cast<std::uint32_t>(width));
  PutLE32(info + 8, static_cast<std::uint32_t>(height));  // positive: rows stored bottom-up
  PutLE16(info + 12, 1);
  PutLE16(info + 14, 24);
  PutLE32(info + 20, static_cast<std::uint32_t>(row_size * height));

  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* in = image.Row(static_cast<int>(y));
    std::uint8_t* out = bytes.data() + kHeadersSize + (height - 1 - y) * row_size;
    for (std::size_t x = 0; x < width; ++x) {
      // Each RGBA pixel becomes blue, green, red, and its alpha byte is dropped.
      out[3 * x] = in[4 * x + 2];
      out[3 * x + 1] = in[4 * x + 1];
      out[3 * x + 2] = in[4 * x];
    }
  }
  return bytes;
}

void SaveBmp24File(const TRgbaImage& image, const std::string& path) {
  ReplaceFileContents(path, Bmp24FileBytes(image), CreateFailure::kCannotCreateFile);
}
