#include "imaging/png_writer.h"

#include "imaging/png_encoder.h"
#include "platform/file_output.h"

namespace {

// Each thread that writes pictures (each worker of a batch conversion) keeps its own encoder, and
// with it its buffers, from one picture to the next.
TPngEncoder& ThreadEncoder() {
  thread_local TPngEncoder encoder;
  return encoder;
}

template <typename Picture, typename Option>
std::vector<std::uint8_t> Compress(const Picture& picture, Option option) {
  TPngEncoder& encoder = ThreadEncoder();
  const std::span<const std::uint8_t> file = encoder.Encode(picture, option);
  std::vector<std::uint8_t> bytes(file.begin(), file.end());
  encoder.ReleaseLargeBuffers();
  return bytes;
}

template <typename Picture, typename Option>
void Save(const Picture& picture, const std::string& path, Option option) {
  TPngEncoder& encoder = ThreadEncoder();
  // The encoder's buffer goes to the file as it is; a failed write leaves the old file.
  try {
    ReplaceFileContents(path, encoder.Encode(picture, option), CreateFailure::kCannotCreateFile);
  } catch (...) {
    encoder.ReleaseLargeBuffers();
    throw;
  }
  encoder.ReleaseLargeBuffers();
}

}  // namespace

std::vector<std::uint8_t> CompressPng(const TBitmap8& bitmap,
                                      std::optional<std::uint8_t> transparent_index) {
  return Compress(bitmap, transparent_index);
}

std::vector<std::uint8_t> CompressPng(const TRgbaImage& image, bool with_alpha) {
  return Compress(image, with_alpha);
}

void SavePngFile(const TBitmap8& bitmap, const std::string& path,
                 std::optional<std::uint8_t> transparent_index) {
  Save(bitmap, path, transparent_index);
}

void SavePngFile(const TRgbaImage& image, const std::string& path, bool with_alpha) {
  Save(image, path, with_alpha);
}
