#include "imaging/png_encoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>

#include "imaging/empty_picture.h"
#include "platform/byte_order.h"
#include "platform/errors.h"

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kIndexed = 3;
constexpr std::uint8_t kRgb = 2;
constexpr std::uint8_t kRgba = 6;
constexpr std::size_t kPaletteSize = 256 * 3;
// Length, type and CRC around each chunk's data.
constexpr std::size_t kChunkFrame = 12;
constexpr std::size_t kHeaderSize = sizeof kSignature + kChunkFrame + 13;
// libdeflate's level 1 compresses faster than zlib's fastest level, and to smaller files.
constexpr int kCompressionLevel = 1;
// A 1024 × 1024 RGBA picture fits; past that a buffer is allocated for each picture.
constexpr std::size_t kKeptBufferSize = std::size_t{5} << 20;

// Writes the chunk's length and type; its data follows at the returned position.
std::uint8_t* BeginChunk(std::uint8_t* at, const char* type, std::size_t length) {
  PutBE32(at, static_cast<std::uint32_t>(length));
  std::memcpy(at + 4, type, 4);
  return at + 8;
}

// Writes the CRC of the chunk's type and data after the data; the next chunk starts after it.
std::uint8_t* EndChunk(std::uint8_t* data, std::size_t length) {
  PutBE32(data + length, libdeflate_crc32(0, data - 4, length + 4));
  return data + length + 4;
}

}  // namespace

std::uint8_t* TPngEncoder::Buffer::Reserve(std::size_t size) {
  if (size > capacity_) {
    data_.reset();
    data_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    capacity_ = size;
  }
  return data_.get();
}

void TPngEncoder::Buffer::ReleaseAbove(std::size_t size) {
  if (capacity_ <= size) return;
  data_.reset();
  capacity_ = 0;
}

void TPngEncoder::FreeCompressor::operator()(libdeflate_compressor* compressor) const {
  libdeflate_free_compressor(compressor);
}

TPngEncoder::TPngEncoder() = default;
TPngEncoder::~TPngEncoder() = default;

void TPngEncoder::ReleaseLargeBuffers() {
  rows_.ReleaseAbove(kKeptBufferSize);
  file_.ReleaseAbove(kKeptBufferSize);
}

std::span<const std::uint8_t> TPngEncoder::Encode(const TBitmap8& bitmap,
                                                  std::optional<std::uint8_t> transparent_index) {
  RefuseEmptyPicture(bitmap.Width(), bitmap.Height(), "PNG");
  const auto width = static_cast<std::size_t>(bitmap.Width());
  const std::size_t row_bytes = 1 + width;
  rows_size_ = row_bytes * static_cast<std::size_t>(bitmap.Height());
  std::uint8_t* row = rows_.Reserve(rows_size_);
  for (int y = 0; y < bitmap.Height(); ++y, row += row_bytes) {
    row[0] = 0;
    std::memcpy(row + 1, bitmap.ScanLine(y), width);
  }

  const std::size_t alpha_size = transparent_index ? *transparent_index + 1u : 0;
  std::uint8_t* at =
      BeginFile(bitmap.Width(), bitmap.Height(), kIndexed,
                kChunkFrame + kPaletteSize + (transparent_index ? kChunkFrame + alpha_size : 0));
  std::uint8_t* data = BeginChunk(at, "PLTE", kPaletteSize);
  const std::uint8_t* entry = bitmap.ColourTable();  // blue, green, red, 0
  for (std::size_t i = 0; i < 256; ++i, entry += 4) {
    data[3 * i] = entry[2];
    data[3 * i + 1] = entry[1];
    data[3 * i + 2] = entry[0];
  }
  at = EndChunk(data, kPaletteSize);
  if (transparent_index) {
    // Entries past the table are opaque, so it ends at the transparent one.
    data = BeginChunk(at, "tRNS", alpha_size);
    std::memset(data, 255, alpha_size - 1);
    data[alpha_size - 1] = 0;
    at = EndChunk(data, alpha_size);
  }
  return EndFile(at);
}

std::span<const std::uint8_t> TPngEncoder::Encode(const TRgbaImage& image, bool with_alpha) {
  RefuseEmptyPicture(image.width, image.height, "PNG");
  const auto width = static_cast<std::size_t>(image.width);
  const std::size_t row_bytes = 1 + width * (with_alpha ? 4 : 3);
  rows_size_ = row_bytes * static_cast<std::size_t>(image.height);
  std::uint8_t* row = rows_.Reserve(rows_size_);
  for (int y = 0; y < image.height; ++y, row += row_bytes) {
    row[0] = 0;
    const std::uint8_t* in = image.Row(y);
    if (with_alpha) {
      std::memcpy(row + 1, in, width * 4);
      continue;
    }
    std::uint8_t* out = row + 1;
    for (std::size_t x = 0; x < width; ++x, in += 4, out += 3) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  }
  return EndFile(BeginFile(image.width, image.height, with_alpha ? kRgba : kRgb, 0));
}

// Makes room for the whole file (the chunks before IDAT taking `chunks_before_idat` bytes, and the
// most that the rows can compress to) and writes the signature and IHDR.
std::uint8_t* TPngEncoder::BeginFile(int width, int height, std::uint8_t colour_type,
                                     std::size_t chunks_before_idat) {
  if (!compressor_) compressor_.reset(libdeflate_alloc_compressor(kCompressionLevel));
  if (!compressor_) throw Exception("PNG error: out of memory");
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor_.get(), rows_size_);
  const std::size_t idat_chunks = bound / kIdatChunkSize + 1;
  std::uint8_t* at = file_.Reserve(kHeaderSize + chunks_before_idat + bound +
                                   idat_chunks * kChunkFrame + kChunkFrame);
  std::memcpy(at, kSignature, sizeof kSignature);
  std::uint8_t* data = BeginChunk(at + sizeof kSignature, "IHDR", 13);
  PutBE32(data, static_cast<std::uint32_t>(width));
  PutBE32(data + 4, static_cast<std::uint32_t>(height));
  data[8] = 8;  // bits a sample
  data[9] = colour_type;
  data[10] = 0;  // deflate
  data[11] = 0;  // the five filter types
  data[12] = 0;  // not interlaced
  return EndChunk(data, 13);
}

// Compresses the rows straight into place after the first IDAT chunk's length and type, spreads
// the stream over further IDAT chunks when it is longer than one may be, and ends the file.
std::span<const std::uint8_t> TPngEncoder::EndFile(std::uint8_t* idat) {
  std::uint8_t* const file = file_.Data();
  std::uint8_t* const stream = idat + 8;
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor_.get(), rows_size_);
  const std::size_t size =
      libdeflate_zlib_compress(compressor_.get(), rows_.Data(), rows_size_, stream, bound);
  if (size == 0) throw Exception("PNG error: the compressed picture does not fit");

  const std::size_t chunks = (size + kIdatChunkSize - 1) / kIdatChunkSize;
  // The last piece moves first, so that no piece lands on one that has not moved yet.
  for (std::size_t k = chunks; k-- > 1;) {
    const std::size_t piece = std::min(kIdatChunkSize, size - k * kIdatChunkSize);
    std::memmove(stream + k * (kIdatChunkSize + kChunkFrame), stream + k * kIdatChunkSize, piece);
  }
  std::uint8_t* at = idat;
  for (std::size_t k = 0; k < chunks; ++k) {
    const std::size_t piece = std::min(kIdatChunkSize, size - k * kIdatChunkSize);
    at = EndChunk(BeginChunk(at, "IDAT", piece), piece);
  }
  at = EndChunk(BeginChunk(at, "IEND", 0), 0);
  return {file, static_cast<std::size_t>(at - file)};
}
