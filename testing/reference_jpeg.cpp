/*
 * Compresses packed RGB rows to JPEG in memory with libjpeg directly, using its defaults and the
 * project's kJpegQuality. Rows go in one scanline at a time.
 */
#include "testing/reference_jpeg.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "imaging/jpeg_encoder.h"

namespace fixture {

std::vector<std::uint8_t> ReferenceJpeg(std::span<const std::uint8_t> rgb, int width, int height) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer and sets its size while compressing; the bytes are copied out,
  // then the buffer is freed.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // TRUE limits the quantization tables to baseline values.
  jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Row y begins y × width × 3 bytes in: for a width of 4, row 2 begins at byte 24.
    JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + std::size_t{cinfo.next_scanline} *
                                                         static_cast<std::size_t>(width) * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return bytes;
}

}  // namespace fixture
