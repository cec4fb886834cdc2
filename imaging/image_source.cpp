#include "imaging/image_source.h"

#include "platform/byte_order.h"

void TImageSource::SetPalette(const TPalette& palette) {
  for (std::size_t i = 0; i < 256; ++i) {
    colour_table_[4 * i] = palette[3 * i + 2];
    colour_table_[4 * i + 1] = palette[3 * i + 1];
    colour_table_[4 * i + 2] = palette[3 * i];
  }
}

void TImageSource::WriteBitmapHeader(TMemoryStream& stream) const {
  const std::uint64_t image_bytes =
      static_cast<std::uint64_t>(TBitmap8::RowSize(info_.width)) * info_.height;
  std::uint8_t header[TBitmap8::kFileHeaderSize + TBitmap8::kInfoHeaderSize] = {};
  header[0] = 'B';
  header[1] = 'M';
  // At most 65536 × 65535 bytes of rows, so the file size always fits its 32-bit field.
  PutLE32(header + 2, static_cast<std::uint32_t>(TBitmap8::kPixelOffset + image_bytes));
  PutLE32(header + 10, TBitmap8::kPixelOffset);
  std::uint8_t* info = header + TBitmap8::kFileHeaderSize;
  PutLE32(info, TBitmap8::kInfoHeaderSize);
  PutLE32(info + 4, info_.width);
  PutLE32(info + 8, info_.height);  // positive: rows stored bottom-up
  PutLE16(info + 12, 1);
  PutLE16(info + 14, 8);
  stream.Write(header, sizeof header);
  stream.Write(colour_table_.data(), colour_table_.size());
}

std::unique_ptr<TBitmap8> TImageSource::GetBitmap() {
  const std::size_t row_size = TBitmap8::RowSize(info_.width);
  TMemoryStream stream;
  WriteBitmapHeader(stream);
  const std::size_t pixels_start = stream.Position();
  // Sized at once and zeroed, so the padding bytes beyond the width are zero.
  stream.SetSize(pixels_start + row_size * info_.height);
  // Rows arrive top first; a bottom-up BMP stores the top row last. Each row is read straight into
  // its place in the image, the only full copy of the picture.
  for (std::size_t k = 0; k < info_.height; ++k) {
    ReadRow(stream.MutableData() + pixels_start + (info_.height - 1 - k) * row_size);
  }
  stream.SetPosition(0);

  auto bitmap = std::make_unique<TBitmap8>();
  bitmap->LoadFromBmpImage(stream.TakeBytes());
  return bitmap;
}
