/*
 * Passes each call, with its arguments unchanged, to the EncodeToBytes or EncodeToFile template
 * with TPngEncoder as the encoder. The two overloads of each function differ only in the picture
 * type and in the transparency argument they forward.
 */
#include "imaging/png_writer.h"

#include "imaging/png_encoder.h"
#include "imaging/thread_encoder.h"

std::vector<std::uint8_t> CompressPng(const TBitmap8& bitmap,
                                      std::optional<std::uint8_t> transparent_index) {
  return EncodeToBytes<TPngEncoder>(bitmap, transparent_index);
}

std::vector<std::uint8_t> CompressPng(const TRgbaImage& image, bool with_alpha) {
  return EncodeToBytes<TPngEncoder>(image, with_alpha);
}

void SavePngFile(const TBitmap8& bitmap, const std::string& path,
                 std::optional<std::uint8_t> transparent_index) {
  EncodeToFile<TPngEncoder>(bitmap, path, transparent_index);
}

void SavePngFile(const TRgbaImage& image, const std::string& path, bool with_alpha) {
  EncodeToFile<TPngEncoder>(image, path, with_alpha);
}
