/*
 * Loads a picture from the game files by reading the whole file into memory and passing the bytes
 * to the reader of the format that its extension names. It also checks a picture's size against
 * the texture side limit.
 */
#include "imaging/picture_file.h"

#include <memory>
#include <string>

#include "imaging/picture_format.h"
#include "platform/errors.h"
#include "vfs/compound_name.h"

namespace {

std::vector<std::uint8_t> ReadWholeFile(TGameFiles& files, const std::string& name) {
  const std::unique_ptr<TFile> file = files.OpenVirtualFile(name);
  // A negative reported size becomes an empty buffer.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(file->Size(), 0)));
  std::size_t got = 0;
  // Reads until the buffer is full or a read returns nothing. A short file is then trimmed to the
  // bytes that actually arrived.
  while (got < bytes.size()) {
    const std::int32_t n =
        file->ReadBlock(bytes.data() + got, static_cast<std::int32_t>(bytes.size() - got));
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  file->Close();
  return bytes;
}

}  // namespace

void CheckPictureSize(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) throw Exception("Picture has no pixels");
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    throw Exception("A picture of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is too large for a texture (" + std::to_string(kMaxPictureSide) +
                    " a side at most)");
  }
}

TPictureFile ReadPictureFile(TGameFiles& files, const std::string& name) {
  const TPictureFormat* format = PictureFormatOf(ExtractCompoundExt(name));
  // Formats that have no reader are refused as well as unknown extensions.
  if (format == nullptr || format->read == nullptr) throw Exception("Not a PNG or BMP picture");
  const std::vector<std::uint8_t> bytes = ReadWholeFile(files, name);
  return format->read(bytes);
}
