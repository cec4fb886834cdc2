#include "imaging/jpeg_writer.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/errors.h"
#include "platform/file_output.h"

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

// A destination that grows a malloc'd block: nothing here can throw through libjpeg's C frames, and
// `data` always holds the one live block, so the caller frees it whatever happened.
struct Destination {
  jpeg_destination_mgr pub;
  JOCTET* data;
  std::size_t capacity;
  std::size_t size;
};

constexpr std::size_t kFirstBlock = 64 * 1024;

[[noreturn]] void OutOfMemory(j_compress_ptr cinfo) {
  cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
  cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
  std::abort();  // error_exit never returns
}

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  dest->data = static_cast<JOCTET*>(std::malloc(kFirstBlock));
  if (dest->data == nullptr) OutOfMemory(cinfo);
  dest->capacity = kFirstBlock;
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

// One picture to compress: an 8-bit bitmap, whose rows become RGB in `rgb_row` one at a time, or a
// true-colour picture, whose rows libjpeg reads as they are, skipping the alpha byte.
struct Compression {
  jpeg_compress_struct cinfo;
  ErrorManager errors;
  Destination destination;
  const TBitmap8* bitmap;
  const TRgbaImage* image;
  JSAMPLE* rgb_row;  // 3 × width samples
};

JSAMPROW BitmapRow(const Compression& job, int y) {
  const TBitmap8& bitmap = *job.bitmap;
  const std::uint8_t* table = bitmap.ColourTable();  // blue, green, red, 0
  const std::uint8_t* indices = bitmap.ScanLine(y);
  JSAMPLE* out = job.rgb_row;
  for (int x = 0; x < bitmap.Width(); ++x) {
    const std::uint8_t* entry = table + 4 * indices[x];
    *out++ = entry[2];
    *out++ = entry[1];
    *out++ = entry[0];
  }
  return job.rgb_row;
}

// Runs libjpeg from creation to the finished file. An error comes back here by longjmp, so this
// frame holds no object with a destructor and nothing in it is read after the jump: everything
// lives in `job`, which belongs to the caller.
bool RunCompressor(Compression& job) {
  if (setjmp(job.errors.jump) != 0) return false;
  jpeg_create_compress(&job.cinfo);
  job.cinfo.dest = &job.destination.pub;
  if (job.bitmap) {
    job.cinfo.image_width = static_cast<JDIMENSION>(job.bitmap->Width());
    job.cinfo.image_height = static_cast<JDIMENSION>(job.bitmap->Height());
    job.cinfo.input_components = 3;
    job.cinfo.in_color_space = JCS_RGB;
  } else {
    // The colour conversion of the extended RGBX input gives the same samples as plain RGB.
    job.cinfo.image_width = static_cast<JDIMENSION>(job.image->width);
    job.cinfo.image_height = static_cast<JDIMENSION>(job.image->height);
    job.cinfo.input_components = 4;
    job.cinfo.in_color_space = JCS_EXT_RGBX;
  }
  jpeg_set_defaults(&job.cinfo);
  jpeg_set_quality(&job.cinfo, kJpegQuality, TRUE);
  jpeg_start_compress(&job.cinfo, TRUE);
  while (job.cinfo.next_scanline < job.cinfo.image_height) {
    const int y = static_cast<int>(job.cinfo.next_scanline);
    JSAMPROW row = job.bitmap ? BitmapRow(job, y) : const_cast<JSAMPROW>(job.image->Row(y));
    jpeg_write_scanlines(&job.cinfo, &row, 1);
  }
  jpeg_finish_compress(&job.cinfo);
  return true;
}

std::vector<std::uint8_t> Compress(const TBitmap8* bitmap, const TRgbaImage* image) {
  std::vector<JSAMPLE> rgb_row(bitmap ? static_cast<std::size_t>(bitmap->Width()) * 3 + 1 : 0);
  Compression job{};
  job.cinfo.err = jpeg_std_error(&job.errors.pub);
  job.errors.pub.error_exit = ExitByJump;
  job.errors.pub.output_message = IgnoreMessage;
  job.destination.pub.init_destination = InitDestination;
  job.destination.pub.empty_output_buffer = GrowDestination;
  job.destination.pub.term_destination = TermDestination;
  job.bitmap = bitmap;
  job.image = image;
  job.rgb_row = rgb_row.data();

  const bool done = RunCompressor(job);
  const std::unique_ptr<JOCTET, decltype(&std::free)> block(job.destination.data, &std::free);
  jpeg_destroy_compress(&job.cinfo);
  if (!done) throw Exception("JPEG error #" + std::to_string(job.errors.pub.msg_code));
  return std::vector<std::uint8_t>(block.get(), block.get() + job.destination.size);
}

}  // namespace

std::vector<std::uint8_t> CompressJpeg(const TBitmap8& bitmap) {
  return Compress(&bitmap, nullptr);
}

std::vector<std::uint8_t> CompressJpeg(const TRgbaImage& image) {
  return Compress(nullptr, &image);
}

void SaveJpegFile(const TBitmap8& bitmap, const std::string& path) {
  ReplaceFileContents(path, CompressJpeg(bitmap), CreateFailure::kCannotCreateFile);
}

void SaveJpegFile(const TRgbaImage& image, const std::string& path) {
  ReplaceFileContents(path, CompressJpeg(image), CreateFailure::kCannotCreateFile);
}
