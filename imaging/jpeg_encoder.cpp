#include "imaging/jpeg_encoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "imaging/empty_picture.h"
#include "platform/errors.h"

namespace {

// libjpeg reports a failure by calling error_exit, which must not return: it jumps back to
// RunCompressor, and the caller raises the exception once libjpeg's frames are gone.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void ExitByJump(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

// A destination that writes into a malloc'd block kept from picture to picture and grows it with
// realloc: nothing here can throw through libjpeg's C frames, and `data` always holds the one live
// block.
struct Destination {
  jpeg_destination_mgr pub;
  JOCTET* data;
  std::size_t capacity;
  std::size_t size;
};

constexpr std::size_t kFirstBlock = 64 * 1024;
// One row of blocks at libjpeg's default sampling (two luminance rows to one chroma row).
constexpr int kBandRows = 2 * DCTSIZE;
// Enough for the JPEG of a 2048 × 2048 texture; a larger block is given back after its picture.
constexpr std::size_t kKeptBlock = 4 * 1024 * 1024;

[[noreturn]] void OutOfMemory(j_compress_ptr cinfo) {
  cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
  cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
  std::abort();  // error_exit never returns
}

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  if (dest->data == nullptr) {
    dest->data = static_cast<JOCTET*>(std::malloc(kFirstBlock));
    if (dest->data == nullptr) OutOfMemory(cinfo);
    dest->capacity = kFirstBlock;
  }
  dest->pub.next_output_byte = dest->data;
  dest->pub.free_in_buffer = dest->capacity;
}

// Called when the block is full, whatever free_in_buffer says.
boolean GrowDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  auto* grown = static_cast<JOCTET*>(std::realloc(dest->data, dest->capacity * 2));
  if (grown == nullptr) OutOfMemory(cinfo);
  dest->data = grown;
  dest->pub.next_output_byte = grown + dest->capacity;
  dest->pub.free_in_buffer = dest->capacity;
  dest->capacity *= 2;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  dest->size = dest->capacity - dest->pub.free_in_buffer;
}

}  // namespace

struct TJpegEncoder::State {
  jpeg_compress_struct cinfo{};
  ErrorManager errors{};
  Destination destination{};
  bool created = false;
  // The picture being compressed, and for a bitmap one row of its colours, 4 bytes a pixel.
  const TBitmap8* bitmap = nullptr;
  const TRgbaImage* image = nullptr;
  std::vector<JSAMPLE> bgrx_rows;
  JSAMPROW band[kBandRows];

  State() {
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ExitByJump;
    errors.pub.output_message = IgnoreMessage;
    destination.pub.init_destination = InitDestination;
    destination.pub.empty_output_buffer = GrowDestination;
    destination.pub.term_destination = TermDestination;
  }

  ~State() {
    if (created) jpeg_destroy_compress(&cinfo);
    std::free(destination.data);
  }

  // The colour table's entries are blue, green, red, 0: rows of them are BGRX input, which
  // libjpeg-turbo converts exactly as it would the same colours given as RGB. The rows go to
  // libjpeg a band at a time, as many as it compresses together.
  JDIMENSION BitmapBand(int first) {
    const std::uint8_t* table = bitmap->ColourTable();
    const auto width = static_cast<std::size_t>(bitmap->Width());
    const int rows = std::min(kBandRows, bitmap->Height() - first);
    for (int r = 0; r < rows; ++r) {
      const std::uint8_t* indices = bitmap->ScanLine(first + r);
      JSAMPLE* out = bgrx_rows.data() + static_cast<std::size_t>(r) * width * 4;
      band[r] = out;
      for (std::size_t x = 0; x < width; ++x, out += 4) std::memcpy(out, table + 4 * indices[x], 4);
    }
    return static_cast<JDIMENSION>(rows);
  }

  // Runs libjpeg from the settings to the finished file. An error comes back here by longjmp, so
  // this frame holds no object with a destructor and nothing in it is read after the jump.
  bool Run() {
    if (setjmp(errors.jump) != 0) return false;
    if (!created) {
      jpeg_create_compress(&cinfo);
      created = true;
      cinfo.dest = &destination.pub;
    }
    if (bitmap) {
      cinfo.image_width = static_cast<JDIMENSION>(bitmap->Width());
      cinfo.image_height = static_cast<JDIMENSION>(bitmap->Height());
      cinfo.in_color_space = JCS_EXT_BGRX;
    } else {
      cinfo.image_width = static_cast<JDIMENSION>(image->width);
      cinfo.image_height = static_cast<JDIMENSION>(image->height);
      cinfo.in_color_space = JCS_EXT_RGBX;
    }
    cinfo.input_components = 4;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
      const int y = static_cast<int>(cinfo.next_scanline);
      if (bitmap) {
        jpeg_write_scanlines(&cinfo, band, BitmapBand(y));
        continue;
      }
      const int rows = std::min(kBandRows, image->height - y);
      for (int r = 0; r < rows; ++r) band[r] = const_cast<JSAMPROW>(image->Row(y + r));
      jpeg_write_scanlines(&cinfo, band, static_cast<JDIMENSION>(rows));
    }
    jpeg_finish_compress(&cinfo);
    return true;
  }
};

TJpegEncoder::TJpegEncoder() : state_(std::make_unique<State>()) {}
TJpegEncoder::~TJpegEncoder() = default;

std::span<const std::uint8_t> TJpegEncoder::Encode(const TBitmap8& bitmap) {
  RefuseEmptyPicture(bitmap.Width(), bitmap.Height(), "JPEG");
  const std::size_t band_size = static_cast<std::size_t>(bitmap.Width()) * 4 * kBandRows;
  if (state_->bgrx_rows.size() < band_size) state_->bgrx_rows.resize(band_size);
  return Run(&bitmap, nullptr);
}

std::span<const std::uint8_t> TJpegEncoder::Encode(const TRgbaImage& image) {
  RefuseEmptyPicture(image.width, image.height, "JPEG");
  return Run(nullptr, &image);
}

std::span<const std::uint8_t> TJpegEncoder::Run(const TBitmap8* bitmap, const TRgbaImage* image) {
  State& state = *state_;
  state.bitmap = bitmap;
  state.image = image;
  if (!state.Run()) {
    // A compressor that failed half-way starts afresh for the next picture.
    const int message = state.errors.pub.msg_code;
    jpeg_destroy_compress(&state.cinfo);
    state.created = false;
    throw Exception("JPEG error #" + std::to_string(message));
  }
  return {state.destination.data, state.destination.size};
}

void TJpegEncoder::ReleaseLargeBuffers() {
  if (state_->destination.capacity <= kKeptBlock) return;
  std::free(state_->destination.data);
  state_->destination.data = nullptr;
  state_->destination.capacity = 0;
}
