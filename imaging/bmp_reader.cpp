/*
 * Parses a BMP file held in memory into a TPictureFile. ReadLayout checks the signature and header
 * and gathers the size, depth, compression and offsets into a BmpLayout. ReadBmp then works out
 * the padded row stride, checks that every pixel lies inside the file, and passes the rows to
 * ReadIndexedRows for 8 bits or ReadColourRows for 24 and 32 bits. Both read the stored rows in
 * reverse unless the height was negative, so row 0 of the result is the top.
 */
#include "imaging/bmp_reader.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/byte_order.h"
#include "platform/errors.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;
// The red, green, blue and alpha masks: inside the later headers, or after a 40-byte one.
constexpr std::size_t kMasksAt = kFileHeaderSize + kInfoHeaderSize;

// One channel of a 32-bit pixel, cut by its mask and widened to 8 bits by rounding.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint64_t max = 0;

  // For example, mask 0x7C00 gives shift 10 and max 31; a zero mask leaves max at 0, and Of then
  // answers 0.
  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    max = mask >> shift;
  }
  std::uint8_t Of(std::uint32_t pixel) const {
    if (max == 0) return 0;
    // Scales 0..max to 0..255 with rounding: with max 31, a value of 31 gives (7905 + 15) / 31 =
    // 255, and 1 gives 270 / 31 = 8.
    return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
  }
};

struct BmpLayout {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool top_down = false;
  int bits = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t header_size = 0;
  std::int64_t pixel_offset = 0;
  std::uint32_t colours_used = 0;
};

BmpLayout ReadLayout(std::span<const std::uint8_t> in) {
  if (in.size() < kFileHeaderSize + 4 || in[0] != 'B' || in[1] != 'M')
    throw Exception("Not a BMP file");
  BmpLayout l;
  l.header_size = GetLE32(&in[14]);
  l.pixel_offset = GetLE32(&in[10]);
  // Only the 12-byte OS/2 header and headers of 40 bytes or more pass; the larger ones share the
  // 40-byte fields read below.
  if (l.header_size != kCoreHeaderSize && l.header_size < kInfoHeaderSize)
    throw Exception("Not a BMP file");
  if (in.size() - kFileHeaderSize < l.header_size) throw Exception("BMP file is cut short");
  if (l.header_size == kCoreHeaderSize) {
    l.width = GetLE16(&in[18]);
    l.height = GetLE16(&in[20]);
    l.bits = GetLE16(&in[24]);
  } else {
    l.width = GetLE32Signed(&in[18]);
    l.height = GetLE32Signed(&in[22]);
    l.bits = GetLE16(&in[28]);
    l.compression = GetLE32(&in[30]);
    l.colours_used = GetLE32(&in[46]);
    // A negative height marks rows stored top first; the height kept is its magnitude.
    l.top_down = l.height < 0;
    l.height = std::abs(l.height);
  }
  if (l.bits != 8 && l.bits != 24 && l.bits != 32) {
    throw Exception("BMP pictures of " + std::to_string(l.bits) +
                    " bits per pixel are not read (8, 24 and 32 are)");
  }
  const bool masked = l.compression == kBiBitfields || l.compression == kBiAlphaBitfields;
  // Bit masks are accepted only with 32 bits per pixel; any other compression is refused.
  if (l.compression != kBiRgb && !(l.bits == 32 && masked))
    throw Exception("Compressed BMP pictures are not read");
  CheckPictureSize(l.width, l.height);
  return l;
}

// An 8-bit picture's colour table: as many entries as the header says (256 when it says 0), as
// far as they lie before the pixels and inside the file.
void ReadColourTable(std::span<const std::uint8_t> in, const BmpLayout& l, TPictureFile& picture) {
  const bool core = l.header_size == kCoreHeaderSize;
  const std::size_t entry = core ? 3 : 4;
  const std::int64_t start = kFileHeaderSize + std::int64_t{l.header_size};
  std::int64_t end = static_cast<std::int64_t>(in.size());
  // A pixel offset pointing inside the headers does not limit the table, but the file's end still
  // does.
  if (l.pixel_offset >= start) end = std::min(end, l.pixel_offset);
  const std::int64_t fits = end > start ? (end - start) / static_cast<std::int64_t>(entry) : 0;
  const std::int64_t declared =
      core || l.colours_used == 0 ? 256 : std::min<std::uint32_t>(l.colours_used, 256);
  // For example, a 40-byte header, 0 colours used and pixels at 1078 give (1078 - 54) / 4 = 256
  // entries.
  const auto count = static_cast<std::size_t>(std::min(declared, fits));
  picture.colour_table.resize(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = in.data() + start + i * entry;
    picture.colour_table[3 * i] = e[2];
    picture.colour_table[3 * i + 1] = e[1];
    picture.colour_table[3 * i + 2] = e[0];
  }
}

void ReadIndexedRows(std::span<const std::uint8_t> in, const BmpLayout& l, std::int64_t stride,
                     TPictureFile& picture) {
  ReadColourTable(in, l, picture);
  // Slots not filled from the colour table stay opaque black, so an index beyond the table still
  // draws something.
  std::uint8_t rgba[256][4] = {};
  for (int i = 0; i < 256; ++i) rgba[i][3] = 255;
  for (int i = 0; i < picture.ColourCount(); ++i)
    std::memcpy(rgba[i], &picture.colour_table[3 * static_cast<std::size_t>(i)], 3);
  const int width = picture.image.width;
  picture.indices.resize(static_cast<std::size_t>(width) * picture.image.height);
  for (int y = 0; y < picture.image.height; ++y) {
    // The stored row for output row y: the last stored row is the top unless the picture is
    // top-down.
    const std::int64_t stored = l.top_down ? y : picture.image.height - 1 - y;
    const std::uint8_t* from = in.data() + l.pixel_offset + stored * stride;
    std::uint8_t* indices = picture.indices.data() + static_cast<std::size_t>(y) * width;
    std::memcpy(indices, from, static_cast<std::size_t>(width));
    std::uint8_t* out = picture.image.Row(y);
    for (int x = 0; x < width; ++x) std::memcpy(out + 4 * x, rgba[indices[x]], 4);
  }
}

void ReadColourRows(std::span<const std::uint8_t> in, const BmpLayout& l, std::int64_t stride,
                    TPictureFile& picture) {
  // Without bit masks, a 32-bit pixel is read little-endian as blue, green, red, and a fourth byte
  // in the top bits.
  std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  if (l.compression != kBiRgb) {
    // Headers of 56 bytes or more carry an alpha mask after the three colour masks, as does
    // BI_ALPHABITFIELDS.
    const bool alpha = l.header_size >= 56 || l.compression == kBiAlphaBitfields;
    const std::size_t count = alpha ? 4 : 3;
    if (in.size() < kMasksAt + 4 * count) throw Exception("BMP file is cut short");
    for (std::size_t c = 0; c < count; ++c) masks[c] = GetLE32(&in[kMasksAt + 4 * c]);
    // Without an alpha mask, alpha comes out 0 everywhere, which the pass at the end turns into
    // opaque.
    if (!alpha) masks[3] = 0;
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  const int width = picture.image.width;
  bool any_alpha = false;
  for (int y = 0; y < picture.image.height; ++y) {
    const std::int64_t stored = l.top_down ? y : picture.image.height - 1 - y;
    const std::uint8_t* from = in.data() + l.pixel_offset + stored * stride;
    std::uint8_t* out = picture.image.Row(y);
    for (int x = 0; x < width; ++x, out += 4) {
      if (l.bits == 24) {
        out[0] = from[3 * x + 2];
        out[1] = from[3 * x + 1];
        out[2] = from[3 * x];
        out[3] = 255;
        continue;
      }
      const std::uint32_t pixel = GetLE32(from + 4 * x);
      out[0] = red.Of(pixel);
      out[1] = green.Of(pixel);
      out[2] = blue.Of(pixel);
      out[3] = alpha.Of(pixel);
      any_alpha = any_alpha || out[3] != 0;
    }
  }
  // This applies to 32 bits only, since 24-bit pixels are already set opaque.
  if (l.bits == 32 && !any_alpha) {
    for (std::size_t i = 3; i < picture.image.pixels.size(); i += 4) picture.image.pixels[i] = 255;
  }
}

}  // namespace

TPictureFile ReadBmp(std::span<const std::uint8_t> bytes) {
  const BmpLayout l = ReadLayout(bytes);
  // Rows are padded to four bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes a row,
  // of which last_row needs only 9.
  const std::int64_t stride = (l.width * l.bits + 31) / 32 * 4;
  const std::int64_t last_row = (l.width * l.bits + 7) / 8;
  // The last row may lack its padding; every pixel must be there.
  if (l.pixel_offset + stride * (l.height - 1) + last_row > static_cast<std::int64_t>(bytes.size()))
    throw Exception("BMP file is cut short");

  TPictureFile picture;
  picture.image = TRgbaImage(static_cast<int>(l.width), static_cast<int>(l.height));
  if (l.bits == 8) {
    ReadIndexedRows(bytes, l, stride, picture);
  } else {
    ReadColourRows(bytes, l, stride, picture);
  }
  return picture;
}
