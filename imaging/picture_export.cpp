#include "imaging/picture_export.h"

#include "imaging/jpeg_writer.h"
#include "imaging/png_writer.h"
#include "platform/errors.h"
#include "vfs/compound_name.h"

namespace {

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

bool IsPictureExtension(const std::string& extension) {
  const std::string lower = LowerAscii(extension);
  for (const char* known : kPictureExtensions) {
    if (lower == known) return true;
  }
  return false;
}

std::string ExportFileName(const std::string& texture_name, const std::string& extension) {
  return ChangeCompoundExt(ExtractCompoundName(texture_name), extension);
}

void SavePicture(const TBitmap8& bitmap, const std::string& path) {
  const std::string extension = LowerAscii(ExtractCompoundExt(path));
  if (extension == ".bmp") {
    bitmap.SaveToFile(path);
  } else if (extension == ".jpg" || extension == ".jpeg") {
    SaveJpegFile(bitmap, path);
  } else if (extension == ".png") {
    SavePngFile(bitmap, path);
  } else {
    throw Exception("Not a picture file name: " + path);
  }
}
