/*
 * Decodes a PNG held in memory through libpng, feeding it from the span by a read callback and
 * turning libpng's longjmp errors into Exception. ReadPng checks the signature and header and
 * refuses sizes that CheckPictureSize rejects or that the file's length cannot hold. It then
 * allocates the RGBA picture and hands palette pictures to ReadIndexed and all others to
 * ReadColours. Each of the two sets libpng's transforms, calls png_read_update_info and has
 * png_read_image write every row straight into the picture through the shared rows vector, which
 * must already hold one pointer per row.
 */
#include "imaging/png_reader.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace {

// libpng reports errors by longjmp: the decoder lives outside the jumping frame, and everything
// that the jump may skip over is declared before setjmp.
struct PngDecoder {
  // Filled by ReadPng's setjmp; OnError jumps back to it.
  std::jmp_buf jump;
  std::string message;
  std::span<const std::uint8_t> bytes;
  // Offset of the next unread byte in `bytes`; only OnRead moves it forward.
  std::size_t at = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;

  explicit PngDecoder(std::span<const std::uint8_t> in);
  ~PngDecoder() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
  PngDecoder(const PngDecoder&) = delete;
  PngDecoder& operator=(const PngDecoder&) = delete;
};

// Keeps libpng's message and jumps to ReadPng's setjmp, which raises "PNG error: <message>"; it
// must never return to libpng.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* decoder = static_cast<PngDecoder*>(png_get_error_ptr(png));
  decoder->message = message ? message : "unknown";
  std::longjmp(decoder->jump, 1);
}

// Warnings are dropped, so a file that libpng only warns about is still read.
void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, png_size_t count) {
  auto* decoder = static_cast<PngDecoder*>(png_get_io_ptr(png));
  // Compares the bytes left against `count`, so `at + count` is never formed and cannot overflow;
  // a read past the end becomes a libpng error.
  if (decoder->bytes.size() - decoder->at < count) png_error(png, "file is cut short");
  std::memcpy(out, decoder->bytes.data() + decoder->at, count);
  decoder->at += count;
}

// When the info struct cannot be made, the read struct is freed here, because a constructor that
// throws runs no destructor.
PngDecoder::PngDecoder(std::span<const std::uint8_t> in) : bytes(in) {
  png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
  if (!png) throw Exception("PNG error: out of memory");
  info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw Exception("PNG error: out of memory");
  }
  png_set_read_fn(png, this, OnRead);
}

// Samples in one stored pixel, used only to size a stored row; grey and palette pictures hold one
// each.
int ChannelsOf(int colour_type) {
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:  // grey, palette
      return 1;
  }
}

// Palette pictures: one index a pixel, coloured from PLTE and made transparent by tRNS.
void ReadIndexed(PngDecoder& d, TPictureFile& picture, std::vector<png_bytep>& rows,
                 int bit_depth) {
  png_colorp plte = nullptr;
  int colour_count = 0;
  png_get_PLTE(d.png, d.info, &plte, &colour_count);
  png_bytep trns = nullptr;
  int trns_count = 0;
  png_get_tRNS(d.png, d.info, &trns, &trns_count, nullptr);
  // Unpacks 1, 2 or 4-bit indices to one byte each, so each row of `indices` is exactly `width`
  // bytes.
  if (bit_depth < 8) png_set_packing(d.png);
  // Makes png_read_image run every interlace pass into the same rows.
  png_set_interlace_handling(d.png);
  png_read_update_info(d.png, d.info);

  const int width = picture.image.width;
  const int height = picture.image.height;
  picture.indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // Row pointers aim into `indices`, so libpng writes the indices in place.
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] =
        picture.indices.data() + static_cast<std::size_t>(y) * width;
  png_read_image(d.png, rows.data());

  // Clamped to 0..256 entries. Entries past the table keep black with alpha 255 in `rgba`, so with
  // 2 colours an index of 7 comes out as 0, 0, 0, 255.
  colour_count = std::clamp(colour_count, 0, 256);
  picture.colour_table.resize(static_cast<std::size_t>(colour_count) * 3);
  std::uint8_t rgba[256][4] = {};
  for (int i = 0; i < 256; ++i) rgba[i][3] = 255;
  for (int i = 0; i < colour_count; ++i) {
    picture.colour_table[3 * i] = rgba[i][0] = plte[i].red;
    picture.colour_table[3 * i + 1] = rgba[i][1] = plte[i].green;
    picture.colour_table[3 * i + 2] = rgba[i][2] = plte[i].blue;
  }
  // tRNS gives alpha only to its first trns_count entries; later entries stay at 255.
  for (int i = 0; i < std::min(trns_count, 256); ++i) rgba[i][3] = trns[i];
  // Taken from entry 0 whether or not any pixel uses that index.
  picture.index_zero_alpha = rgba[0][3];
  std::uint8_t* out = picture.image.pixels.data();
  for (const std::uint8_t index : picture.indices) {
    // A byte index can never pass 255, so the 256-row `rgba` table covers every pixel.
    std::memcpy(out, rgba[index], 4);
    out += 4;
  }
}

void ReadColours(PngDecoder& d, TPictureFile& picture, std::vector<png_bytep>& rows, int bit_depth,
                 int colour_type) {
  // png_set_scale_16 rounds each 16-bit sample down to 8 bits.
  if (bit_depth == 16) png_set_scale_16(d.png);
  const bool grey = (colour_type & PNG_COLOR_MASK_COLOR) == 0;
  if (grey && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(d.png);
  const bool trns = png_get_valid(d.png, d.info, PNG_INFO_tRNS) != 0;
  if (trns) png_set_tRNS_to_alpha(d.png);
  if (grey) png_set_gray_to_rgb(d.png);
  // An opaque alpha is added only when neither the colour type nor tRNS supplies one, so every
  // pixel ends as four bytes.
  if ((colour_type & PNG_COLOR_MASK_ALPHA) == 0 && !trns)
    png_set_add_alpha(d.png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(d.png);
  png_read_update_info(d.png, d.info);
  const std::size_t row_bytes = static_cast<std::size_t>(picture.image.width) * 4;
  // Checks the transforms before libpng writes: each decoded row must be exactly width × 4 bytes,
  // the size of one picture row.
  if (png_get_rowbytes(d.png, d.info) != row_bytes) png_error(d.png, "unexpected row size");
  for (int y = 0; y < picture.image.height; ++y)
    rows[static_cast<std::size_t>(y)] = picture.image.Row(y);
  png_read_image(d.png, rows.data());
}

}  // namespace

TPictureFile ReadPng(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) throw Exception("Not a PNG file");
  PngDecoder d(bytes);
  TPictureFile picture;
  std::vector<png_bytep> rows;
  // Set after d, picture and rows exist, so a jump from libpng lands with them alive; the throw
  // then runs the decoder's destructor, which frees libpng's state.
  if (setjmp(d.jump)) throw Exception("PNG error: " + d.message);

  png_read_info(d.png, d.info);
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  png_get_IHDR(d.png, d.info, &width, &height, &bit_depth, &colour_type, nullptr, nullptr, nullptr);
  // Runs before any allocation: a side of 0 or above 65535 is refused here.
  CheckPictureSize(width, height);
  // Each row is stored with a filter byte before its samples.
  const std::int64_t stored_row =
      1 + (std::int64_t{width} * ChannelsOf(colour_type) * bit_depth + 7) / 8;
  // Refuses a header whose stored rows need more than 1032 bytes for each byte of the file, before
  // the picture is allocated. The product fits in 64 bits because both sides are at most 65535.
  if (stored_row * height > kMaxPngExpansion * static_cast<std::int64_t>(bytes.size())) {
    throw Exception("PNG file is cut short: a " + std::to_string(width) + " x " +
                    std::to_string(height) + " picture needs more data than " +
                    std::to_string(bytes.size()) + " bytes can hold");
  }

  picture.image = TRgbaImage(static_cast<int>(width), static_cast<int>(height));
  // One pointer for each row; both readers fill these pointers before png_read_image.
  rows.resize(height);
  if (colour_type == PNG_COLOR_TYPE_PALETTE) {
    ReadIndexed(d, picture, rows, bit_depth);
  } else {
    ReadColours(d, picture, rows, bit_depth, colour_type);
  }
  return picture;
}
