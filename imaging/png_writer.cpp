#include "imaging/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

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

}  // namespace

std::vector<std::uint8_t> CompressPng(const TBitmap8& bitmap) {
  // Everything that longjmp may skip over lives outside the jumping frame.
  ErrorState state;
  std::vector<std::uint8_t> out;
  png_color palette[256];
  const std::uint8_t* table = bitmap.Empty() ? nullptr : bitmap.ColourTable();
  for (int i = 0; i < 256; ++i) {
    palette[i].red = table ? table[4 * i + 2] : 0;
    palette[i].green = table ? table[4 * i + 1] : 0;
    palette[i].blue = table ? table[4 * i] : 0;
  }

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
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()),
               static_cast<png_uint_32>(bitmap.Height()), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.Height(); ++y)
    png_write_row(png, const_cast<png_bytep>(bitmap.ScanLine(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

void SavePngFile(const TBitmap8& bitmap, const std::string& path) {
  const std::vector<std::uint8_t> bytes = CompressPng(bitmap);
  ReplaceFileContents(path, bytes, CreateFailure::kCannotCreateFile);
}
