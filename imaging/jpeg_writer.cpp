/*
 * Each overload passes its picture to the EncodeToBytes or EncodeToFile template with TJpegEncoder
 * as the encoder type, so byte output and file output share one encoding path.
 */
#include "imaging/jpeg_writer.h"

#include "imaging/jpeg_encoder.h"
#include "imaging/thread_encoder.h"

std::vector<std::uint8_t> CompressJpeg(const TBitmap8& bitmap) {
  return EncodeToBytes<TJpegEncoder>(bitmap);
}

std::vector<std::uint8_t> CompressJpeg(const TRgbaImage& image) {
  return EncodeToBytes<TJpegEncoder>(image);
}

void SaveJpegFile(const TBitmap8& bitmap, const std::string& path) {
  EncodeToFile<TJpegEncoder>(bitmap, path);
}

void SaveJpegFile(const TRgbaImage& image, const std::string& path) {
  EncodeToFile<TJpegEncoder>(image, path);
}
