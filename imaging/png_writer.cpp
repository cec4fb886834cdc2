#include "imaging/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <functional>

#include "platform/errors.h"
#include "platform/file_output.h"

namespace {

struct ErrorState {
  std::jmp_buf jump;
  std::string message;
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
  state->message = message ? message : "unknown";
  std::longjmp(state->jump, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void OnFlush(png_structp) {}

// What one PNG holds: its header fields, an optional palette with its transparency, and its rows.
struct PngPicture {
  int width = 0;
  int height = 0;
  int colour_type = PNG_COLOR_TYPE_PALETTE;
  bool strip_alpha = false;  // the rows carry a fourth byte a pixel that the file leaves out
  const png_color* palette = nullptr;
  const png_byte* transparency = nullptr;  // alpha of the first transparency_size entries
  int transparency_size = 0;
  std::function<const std::uint8_t*(int)> row;
};

std::vector<std::uint8_t> Compress(const PngPicture& picture) {
  // Everything that longjmp may skip over lives outside the jumping frame.
  ErrorState state;
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
  if (!png) throw Exception("PNG error: out of memory");
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(state.jump)) {
    // Destroying clears `info`, so the message is chosen first.
    const std::string message = info ? state.message : std::string("out of memory");
    png_destroy_write_struct(&png, info ? &info : nullptr);
    throw Exception("PNG error: " + message);
  }
  png_set_write_fn(png, &out, OnWrite, OnFlush);
  // Indexed pictures compress best unfiltered; a fast setting keeps batch conversion quick while
  // the files stay close to the smallest zlib makes of them.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, picture.colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (picture.palette) png_set_PLTE(png, info, picture.palette, 256);
  if (picture.transparency) {
    png_set_tRNS(png, info, picture.transparency, picture.transparency_size, nullptr);
  }
  png_write_info(png, info);
  if (picture.strip_alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < picture.height; ++y)
    png_write_row(png, const_cast<png_bytep>(picture.row(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::vector<std::uint8_t> CompressPng(const TBitmap8& bitmap,
                                      std::optional<std::uint8_t> transparent_index) {
  png_color palette[256];
  const std::uint8_t* table = bitmap.Empty() ? nullptr : bitmap.ColourTable();
  for (int i = 0; i < 256; ++i) {
    palette[i].red = table ? table[4 * i + 2] : 0;
    palette[i].green = table ? table[4 * i + 1] : 0;
    palette[i].blue = table ? table[4 * i] : 0;
  }
  png_byte alpha[256];
  PngPicture picture;
  picture.width = bitmap.Width();
  picture.height = bitmap.Height();
  picture.palette = palette;
  if (transparent_index) {
    // Entries past the table are opaque, so it ends at the transparent one.
    std::fill(alpha, alpha + 256, 255);
    alpha[*transparent_index] = 0;
    picture.transparency = alpha;
    picture.transparency_size = *transparent_index + 1;
  }
  picture.row = [&bitmap](int y) { return bitmap.ScanLine(y); };
  return Compress(picture);
}

std::vector<std::uint8_t> CompressPng(const TRgbaImage& image, bool with_alpha) {
  PngPicture picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.colour_type = with_alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
  picture.strip_alpha = !with_alpha;
  picture.row = [&image](int y) { return image.Row(y); };
  return Compress(picture);
}

void SavePngFile(const TBitmap8& bitmap, const std::string& path,
                 std::optional<std::uint8_t> transparent_index) {
  ReplaceFileContents(path, CompressPng(bitmap, transparent_index),
                      CreateFailure::kCannotCreateFile);
}

void SavePngFile(const TRgbaImage& image, const std::string& path, bool with_alpha) {
  ReplaceFileContents(path, CompressPng(image, with_alpha), CreateFailure::kCannotCreateFile);
}
