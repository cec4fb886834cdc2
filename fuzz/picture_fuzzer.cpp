// The picture readers of import on any bytes, each beside an oracle of its own:
// - PNG: libpng decodes the same bytes again with no transformation at all, and every sample is
//   turned into red, green, blue and alpha here, by the rules the reader promises (lower depths
//   widened, 16 bits rounded to v / 257, grey repeated, tRNS compared at the file's own depth,
//   palette indices beyond the table black). Both must fail together or give the same picture.
// - BMP: a second decoder, pixel by pixel from the header fields, gives the same picture or the
//   same message.
// The chunk CRCs of a PNG are made right before decoding, so that mutations reach the pixels
// instead of stopping at the first checksum.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "imaging/bmp_reader.h"
#include "imaging/png_reader.h"
#include "platform/errors.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pictures larger than this are decoded by the tests; here they would slow every run down.
constexpr std::int64_t kMaxPixelsDecoded = std::int64_t{1} << 18;

// Writes the disagreement to standard error and aborts, so the fuzzer keeps the input as a
// finding.
[[noreturn]] void Mismatch(const char* what) {
  std::fprintf(stderr, "picture_fuzzer: %s\n", what);
  std::abort();
}

// The result of one reader: a picture, or the message of the Exception it threw. An empty `error`
// means the reader returned.
struct Outcome {
  std::optional<TPictureFile> picture;
  std::string error;
};

// Only Exception is caught; any other exception leaves the fuzzer, which counts as a finding.
template <typename Reader>
Outcome Run(Reader reader, std::span<const std::uint8_t> in) {
  Outcome outcome;
  try {
    outcome.picture = reader(in);
  } catch (const Exception& e) {
    outcome.error = e.what();
  }
  return outcome;
}

// Each field must be equal exactly, so rounding or a palette entry that differs by one already
// aborts.
void ExpectSame(const TPictureFile& got, const TPictureFile& want) {
  if (got.image.width != want.image.width || got.image.height != want.image.height)
    Mismatch("size");
  if (got.image.pixels != want.image.pixels) Mismatch("pixels");
  if (got.indices != want.indices) Mismatch("indices");
  if (got.colour_table != want.colour_table) Mismatch("colour table");
  if (got.index_zero_alpha != want.index_zero_alpha) Mismatch("alpha of index 0");
}

// PNG stores its chunk lengths and checksums most significant byte first.
std::uint32_t Be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// ---- PNG ----

Bytes WithRightCrcs(std::span<const std::uint8_t> in) {
  // Chunks start after the 8-byte signature; each one is length (4), type (4), data and CRC (4),
  // hence 12 + length. For a 13-byte chunk at 8, the CRC covers bytes 12 to 28, is written at 29
  // to 32, and the next chunk starts at 33.
  Bytes out(in.begin(), in.end());
  std::size_t at = 8;
  while (out.size() >= at + 12) {
    const std::uint32_t length = Be32(&out[at]);
    // The loop condition guarantees at + 12 <= size, so this subtraction cannot wrap. A chunk
    // longer than the bytes left ends the walk, and everything from there on stays as it was.
    if (length > out.size() - at - 12) break;
    // The CRC covers the type and the data, not the length.
    const auto crc = static_cast<std::uint32_t>(crc32(0, &out[at + 4], length + 4));
    for (int i = 0; i < 4; ++i)
      out[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    at += 12 + length;
  }
  return out;
}

// Everything libpng reports with no transformation set, copied out so it outlives the destroyed
// read struct.
struct RawPng {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  std::vector<png_color> palette;
  Bytes palette_alpha;
  std::optional<png_color_16> key;
  std::vector<Bytes> rows;  // as stored, interlacing undone
  // These point into `rows`, which must not be resized after they are taken.
  std::vector<png_bytep> row_pointers;
};

// A cursor over the input, and the jump buffer that RawError returns through.
struct RawReader {
  std::span<const std::uint8_t> in;
  std::size_t at = 0;
  std::jmp_buf jump;
};

// Reading past the end goes through png_error, so a short file ends in RawError like any other
// libpng failure.
void RawRead(png_structp png, png_bytep out, png_size_t count) {
  auto* r = static_cast<RawReader*>(png_get_io_ptr(png));
  if (r->in.size() - r->at < count) png_error(png, "cut short");
  std::memcpy(out, r->in.data() + r->at, count);
  r->at += count;
}

// libpng requires that the error handler not return, so control goes back to the setjmp in
// ReadRawPng.
[[noreturn]] void RawError(png_structp png, png_const_charp) {
  std::longjmp(static_cast<RawReader*>(png_get_error_ptr(png))->jump, 1);
}

void RawWarning(png_structp, png_const_charp) {}

// The header alone, then (when `pixels`) every row; false when libpng fails. Everything that the
// longjmp may skip over lives in `raw`, made before it.
bool ReadRawPng(png_structp png, png_infop info, RawReader& reader, RawPng& raw, bool pixels) {
  // A nonzero return means libpng failed somewhere below and jumped back here.
  if (setjmp(reader.jump)) return false;
  png_set_read_fn(png, &reader, RawRead);
  png_read_info(png, info);
  png_get_IHDR(png, info, &raw.width, &raw.height, &raw.bit_depth, &raw.colour_type, nullptr,
               nullptr, nullptr);
  // The header alone is enough for the size check in CheckPng, and costs no decoding.
  if (!pixels) return true;
  png_colorp plte = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &plte, &count)) raw.palette.assign(plte, plte + count);
  png_bytep trns = nullptr;
  png_color_16p key = nullptr;
  int trns_count = 0;
  // For palette pictures tRNS gives one alpha per index; for the other types it gives the one key
  // colour.
  if (png_get_tRNS(png, info, &trns, &trns_count, &key)) {
    if (raw.colour_type == PNG_COLOR_TYPE_PALETTE) {
      raw.palette_alpha.assign(trns, trns + trns_count);
    } else if (key) {
      raw.key = *key;
    }
  }
  // With interlace handling on, png_read_image returns the finished rows after every pass.
  // png_read_update_info must run before png_get_rowbytes, and with no other transformation set,
  // the rows hold samples at their stored depth.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  raw.rows.assign(raw.height, Bytes(png_get_rowbytes(png, info)));
  for (Bytes& row : raw.rows) raw.row_pointers.push_back(row.data());
  png_read_image(png, raw.row_pointers.data());
  return true;
}

// The read struct is destroyed whether or not libpng failed; the samples are returned only on
// success.
std::optional<RawPng> DecodeRawPng(std::span<const std::uint8_t> in, bool pixels) {
  RawReader reader{in, 0, {}};
  RawPng raw;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, RawError, RawWarning);
  png_infop info = png_create_info_struct(png);
  const bool ok = ReadRawPng(png, info, reader, raw, pixels);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return std::nullopt;
  return raw;
}

// Samples below 8 bits are packed from the high bits down. For depth 2 and i = 5 this takes bit
// 10, so byte 1 shifted right by 8 - 2 - 2 = 4 and masked with 3.
int Sample(const Bytes& row, std::size_t i, int depth) {
  if (depth == 16) return row[2 * i] << 8 | row[2 * i + 1];
  const std::size_t bit = i * depth;
  return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
}

// For 16 bits this is v / 257 rounded: 65535 gives 255, and 128 gives 0. Lower depths scale to 255
// and truncate: a 2-bit 2 gives 2 * 255 / 3 = 170.
std::uint8_t Widen(int v, int depth) {
  if (depth == 16) return static_cast<std::uint8_t>((v + 128) / 257);
  return static_cast<std::uint8_t>(v * 255 / ((1 << depth) - 1));
}

// What ReadPng promises for these samples.
TPictureFile Expected(const RawPng& raw) {
  TPictureFile picture;
  picture.image = TRgbaImage(static_cast<int>(raw.width), static_cast<int>(raw.height));
  const int depth = raw.bit_depth;
  // Palette and grey pictures have one sample a pixel; grey with alpha has two.
  const int channels = raw.colour_type == PNG_COLOR_TYPE_RGB          ? 3
                       : raw.colour_type == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : raw.colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                      : 1;
  const bool indexed = raw.colour_type == PNG_COLOR_TYPE_PALETTE;
  if (indexed) {
    // The alpha of index 0 is set only when tRNS has at least one entry.
    if (!raw.palette_alpha.empty()) picture.index_zero_alpha = raw.palette_alpha[0];
    for (const png_color& c : raw.palette)
      picture.colour_table.insert(picture.colour_table.end(), {c.red, c.green, c.blue});
  }
  // libpng compares a tRNS key with the samples at their own depth, through its low bits.
  const int mask = depth == 16 ? 0xFFFF : (1 << depth) - 1;
  for (png_uint_32 y = 0; y < raw.height; ++y) {
    std::uint8_t* out = picture.image.Row(static_cast<int>(y));
    for (png_uint_32 x = 0; x < raw.width; ++x, out += 4) {
      // Zeroed, so channels a pixel lacks read as 0.
      int s[4] = {};
      for (int c = 0; c < channels; ++c)
        s[c] = Sample(raw.rows[y], std::size_t{x} * channels + c, depth);
      if (indexed) {
        const int index = s[0];
        picture.indices.push_back(static_cast<std::uint8_t>(index));
        // An index past the palette's end is black, and it is opaque unless tRNS reaches that
        // index.
        const bool known = index < static_cast<int>(raw.palette.size());
        out[0] = known ? raw.palette[index].red : 0;
        out[1] = known ? raw.palette[index].green : 0;
        out[2] = known ? raw.palette[index].blue : 0;
        out[3] =
            index < static_cast<int>(raw.palette_alpha.size()) ? raw.palette_alpha[index] : 255;
        continue;
      }
      // Grey, with or without alpha, repeats its one sample into red, green and blue.
      const bool grey = channels <= 2;
      const int r = s[0], g = grey ? s[0] : s[1], b = grey ? s[0] : s[2];
      out[0] = Widen(r, depth);
      out[1] = Widen(g, depth);
      out[2] = Widen(b, depth);
      if (channels == 2 || channels == 4) {
        out[3] = Widen(s[channels - 1], depth);
      } else if (raw.key) {
        // The key matches only when every compared sample equals the key's low `depth` bits. A
        // match makes the pixel fully transparent; any other pixel is opaque.
        const bool keyed = grey ? r == (raw.key->gray & mask)
                                : r == (raw.key->red & mask) && g == (raw.key->green & mask) &&
                                      b == (raw.key->blue & mask);
        out[3] = keyed ? 0 : 255;
      } else {
        out[3] = 255;
      }
    }
  }
  return picture;
}

void CheckPng(std::span<const std::uint8_t> bytes) {
  const bool signature = bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
  // Input without the signature is passed unchanged, so the reader has to refuse it by its
  // signature alone.
  const Bytes in = signature ? WithRightCrcs(bytes) : Bytes(bytes.begin(), bytes.end());
  const std::optional<RawPng> header = signature ? DecodeRawPng(in, false) : std::nullopt;
  // Above the pixel limit, the input is run only when its header is within 65535 a side and claims
  // more stored bytes than kMaxPngExpansion times the file's size. Such a claim must be refused
  // before anything is decoded.
  if (header && std::int64_t{header->width} * header->height > kMaxPixelsDecoded) {
    // Only a claim the file cannot hold is refused here, before anything is decoded.
    const std::int64_t channels = header->colour_type == 2   ? 3
                                  : header->colour_type == 6 ? 4
                                  : header->colour_type == 4 ? 2
                                                             : 1;
    // Each stored row is one filter byte plus its packed samples. For 1000 RGB pixels at 8 bits,
    // that is 1 + 3000 = 3001 bytes a row.
    const std::int64_t stored =
        (1 + (std::int64_t{header->width} * channels * header->bit_depth + 7) / 8) * header->height;
    if (header->width > 65535 || header->height > 65535 ||
        stored <= kMaxPngExpansion * static_cast<std::int64_t>(in.size())) {
      return;
    }
  }
  // The reader sees the same CRC-corrected bytes as libpng.
  const Outcome got = Run(ReadPng, in);
  if (!signature) {
    if (got.error != "Not a PNG file") Mismatch("a PNG without its signature was read");
    return;
  }
  // A header that libpng cannot read must make the reader fail with libpng's own error.
  if (!header) {
    if (!got.error.starts_with("PNG error: ")) Mismatch("a PNG with a bad header was read");
    return;
  }
  if (got.error.starts_with("PNG file is cut short: ") || got.error.starts_with("A picture of "))
    return;  // checked against the header above, where it matters
  // The second pass reads every row, so failures inside the image data show up only here.
  const std::optional<RawPng> raw = DecodeRawPng(in, true);
  if (!raw) {
    if (!got.error.starts_with("PNG error: ")) Mismatch("a PNG that libpng refuses was read");
    return;
  }
  if (!got.picture) Mismatch(("a PNG that libpng reads was refused: " + got.error).c_str());
  ExpectSame(*got.picture, Expected(*raw));
}

// ---- BMP ----

std::uint32_t Le(std::span<const std::uint8_t> in, std::size_t at, int bytes) {
  // Little-endian over `bytes` bytes. Bytes past the end of the input read as zero instead of
  // failing.
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | (at + i < in.size() ? in[at + i] : 0);
  return v;
}

// Takes the bits under the mask and scales them to 0 to 255, rounding to nearest. For mask 0x7C00
// the shift is 10 and top is 31, so 31 gives 255 and 1 gives (255 + 15) / 31 = 8. An empty mask
// gives 0.
std::uint8_t Scaled(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint64_t top = mask >> shift;
  return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255 + top / 2) / top);
}

// The second decoder: every field fetched where the layout puts it.
Outcome DecodeBmp(std::span<const std::uint8_t> in) {
  Outcome o;
  if (in.size() < 18 || in[0] != 'B' || in[1] != 'M') return {std::nullopt, "Not a BMP file"};
  const std::uint32_t header = Le(in, 14, 4);
  // Only the 12-byte core header or one of 40 bytes or more is taken as a BMP.
  if (header != 12 && header < 40) return {std::nullopt, "Not a BMP file"};
  if (in.size() < 14 + std::uint64_t{header}) return {std::nullopt, "BMP file is cut short"};
  const bool core = header == 12;
  // The core header has 16-bit unsigned sides at 18 and 20. The others have 32-bit signed sides at
  // 18 and 22.
  const std::int64_t width =
      core ? std::int64_t{Le(in, 18, 2)} : std::int64_t{static_cast<std::int32_t>(Le(in, 18, 4))};
  const std::int64_t stored_height =
      core ? std::int64_t{Le(in, 20, 2)} : std::int64_t{static_cast<std::int32_t>(Le(in, 22, 4))};
  const int bits = static_cast<int>(Le(in, core ? 24 : 28, 2));
  const std::uint32_t compression = core ? 0 : Le(in, 30, 4);
  if (bits != 8 && bits != 24 && bits != 32) {
    return {std::nullopt, "BMP pictures of " + std::to_string(bits) +
                              " bits per pixel are not read (8, 24 and 32 are)"};
  }
  // Of the compressed kinds, only bit fields (3) and alpha bit fields (6) are read, and only for
  // 32 bits.
  if (compression != 0 && !(bits == 32 && (compression == 3 || compression == 6)))
    return {std::nullopt, "Compressed BMP pictures are not read"};
  // A negative height means the rows are stored from the top down.
  const std::int64_t height = stored_height < 0 ? -stored_height : stored_height;
  if (width <= 0 || height <= 0) return {std::nullopt, "Picture has no pixels"};
  if (width > 65535 || height > 65535) {
    return {std::nullopt, "A picture of " + std::to_string(width) + " x " + std::to_string(height) +
                              " pixels is too large for a texture (65535 a side at most)"};
  }
  const std::int64_t offset = Le(in, 10, 4);
  // Rows are padded to 4 bytes. Width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes, although
  // the last row needs only its 9 bytes of pixels.
  const std::int64_t stride = (width * bits + 31) / 32 * 4;
  const std::int64_t last = offset + stride * (height - 1) + (width * bits + 7) / 8;
  if (last > static_cast<std::int64_t>(in.size())) return {std::nullopt, "BMP file is cut short"};
  // Not a reader message: CheckBmp skips these inputs before the reader runs.
  if (width * height > kMaxPixelsDecoded) return {std::nullopt, "(not decoded)"};

  TPictureFile p;
  p.image = TRgbaImage(static_cast<int>(width), static_cast<int>(height));
  // Uncompressed 32-bit pixels are read as B, G, R, A in memory order.
  std::uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  if (bits == 32 && compression != 0) {
    // The masks are read from byte 54 on, right after a 40-byte header. The alpha mask is taken
    // when the header has room for it (56 bytes or more) or the compression says there is one;
    // otherwise alpha is 0.
    const bool alpha = header >= 56 || compression == 6;
    if (in.size() < 54 + (alpha ? 16u : 12u)) return {std::nullopt, "BMP file is cut short"};
    for (int c = 0; c < 4; ++c) masks[c] = c < 3 || alpha ? Le(in, 54 + 4 * c, 4) : 0;
  }
  if (bits == 8) {
    // The colour table follows the info header. Its entries are stored blue first, 3 bytes each
    // after a core header and 4 after the others.
    const std::int64_t start = 14 + std::int64_t{header};
    const std::int64_t entry = core ? 3 : 4;
    const std::uint32_t used = core ? 0 : Le(in, 46, 4);
    // A count of 0, or one above 256, means 256 entries.
    std::int64_t count = used == 0 || used > 256 ? 256 : used;
    // The table ends at the pixel offset when that lies after its start, otherwise at the end of
    // the file, and only whole entries count.
    const std::int64_t end =
        offset >= start ? std::min<std::int64_t>(offset, in.size()) : in.size();
    count = std::min(count, end > start ? (end - start) / entry : 0);
    for (std::int64_t i = 0; i < count; ++i) {
      for (int c = 2; c >= 0; --c) p.colour_table.push_back(in[start + entry * i + c]);
    }
  }
  bool any_alpha = false;
  for (std::int64_t y = 0; y < height; ++y) {
    // Rows are stored bottom up unless the stored height was negative.
    const std::int64_t row = offset + (stored_height < 0 ? y : height - 1 - y) * stride;
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint8_t* out = &p.image.pixels[4 * (y * width + x)];
      if (bits == 8) {
        const int index = in[row + x];
        p.indices.push_back(static_cast<std::uint8_t>(index));
        const bool known = index < p.ColourCount();
        for (int c = 0; c < 3; ++c) out[c] = known ? p.colour_table[3 * index + c] : 0;
        out[3] = 255;
      } else if (bits == 24) {
        for (int c = 0; c < 3; ++c) out[c] = in[row + 3 * x + 2 - c];
        out[3] = 255;
      } else {
        const std::uint32_t pixel = Le(in, row + 4 * x, 4);
        for (int c = 0; c < 4; ++c) out[c] = Scaled(pixel, masks[c]);
        any_alpha = any_alpha || out[3] != 0;
      }
    }
  }
  // When every alpha is zero, the picture is taken as opaque.
  if (bits == 32 && !any_alpha) {
    for (std::size_t i = 3; i < p.image.pixels.size(); i += 4) p.image.pixels[i] = 255;
  }
  o.picture = std::move(p);
  return o;
}

void CheckBmp(std::span<const std::uint8_t> in) {
  const Outcome want = DecodeBmp(in);
  if (want.error == "(not decoded)") return;
  const Outcome got = Run(ReadBmp, in);
  // The messages must be identical, and an empty `error` on both sides means both produced a
  // picture, so only then are the pictures compared.
  if (got.error != want.error) Mismatch(("BMP error: " + got.error + " / " + want.error).c_str());
  if (got.picture) ExpectSame(*got.picture, *want.picture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> in(data, size);
  // Every input goes through both readers, whatever its signature.
  CheckPng(in);
  CheckBmp(in);
  return 0;
}
