/*
 * Loads, recolours, reads and saves an 8-bit BMP held as one byte vector. LoadFromBmpImage checks
 * the headers and adopts the vector, and ScanLine, SetColourTable and SaveToFile then work on that
 * vector in place. Until a load succeeds the image is empty.
 */
#include "platform/bitmap8.h"

#include <algorithm>
#include <utility>

#include "platform/byte_order.h"
#include "platform/errors.h"
#include "platform/file_output.h"

void TBitmap8::LoadFromBmpImage(std::vector<std::uint8_t> image) {
  const auto invalid = [] { return Exception("Bitmap image is not valid"); };
  // The size check comes before any header read, so the fixed-offset reads below stay inside the
  // vector; kPixelOffset is 14 + 40 + 1024 = 1078.
  if (image.size() < kPixelOffset) throw invalid();
  const std::uint8_t* info = image.data() + kFileHeaderSize;
  const std::int32_t width = GetLE32Signed(info + 4);
  const std::int32_t height = GetLE32Signed(info + 8);
  const std::uint32_t colours_used = GetLE32(info + 32);
  // Pixels must start right after a 256-entry table, with a 40-byte information header, one plane,
  // 8 bits per pixel and no compression; a negative height (a top-down image) is refused.
  if (image[0] != 'B' || image[1] != 'M' || GetLE32(image.data() + 10) != kPixelOffset ||
      GetLE32(info) != kInfoHeaderSize || GetLE16(info + 12) != 1 || GetLE16(info + 14) != 8 ||
      GetLE32(info + 16) != 0 || width < 0 || height < 0 ||
      (colours_used != 0 && colours_used != 256)) {
    throw invalid();
  }
  // Example: width 10 gives 12-byte rows, so a 10 by 3 image needs 1078 + 36 = 1114 bytes.
  const std::size_t row_size = RowSize(static_cast<std::size_t>(width));
  const std::uint64_t file_size =
      kPixelOffset + static_cast<std::uint64_t>(row_size) * static_cast<std::uint64_t>(height);
  // The size is computed in 64 bits so width times height cannot wrap, and the header's size field
  // is 32 bits, hence the second limit. Trailing bytes beyond the size are allowed and cut off
  // below.
  if (image.size() < file_size || file_size > UINT32_MAX) throw invalid();

  // Keep the image in the form that saving writes: exact size, 256 colours in use.
  image.resize(static_cast<std::size_t>(file_size));
  PutLE32(image.data() + 2, static_cast<std::uint32_t>(file_size));
  PutLE32(image.data() + kFileHeaderSize + 20,
          static_cast<std::uint32_t>(file_size - kPixelOffset));
  PutLE32(image.data() + kFileHeaderSize + 32, 256);

  image_ = std::move(image);
  width_ = width;
  height_ = height;
  row_size_ = row_size;
}

void TBitmap8::SetColourTable(std::span<const std::uint8_t, kColourTableSize> table) {
  if (image_.empty()) return;
  std::copy(table.begin(), table.end(), image_.begin() + kFileHeaderSize + kInfoHeaderSize);
}

const std::uint8_t* TBitmap8::ScanLine(int y) const {
  // Rows are stored bottom first, so picture row y is stored row height - 1 - y.
  return image_.data() + kPixelOffset + static_cast<std::size_t>(height_ - 1 - y) * row_size_;
}

void TBitmap8::SaveToFile(const std::string& path) const {
  ReplaceFileContents(path, image_, CreateFailure::kCannotCreateFile);
}
