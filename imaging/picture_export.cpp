#include "imaging/picture_export.h"

#include "imaging/jpeg_writer.h"
#include "imaging/png_writer.h"
#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "vfs/compound_name.h"

bool IsPictureExtension(const std::string& extension) {
  for (const char* known : kPictureExtensions) {
    if (SameIgnoringAsciiCase(extension, known)) return true;
  }
  return false;
}

std::string ExportFileName(const std::string& texture_name, const std::string& extension) {
  return ChangeCompoundExt(ExtractCompoundName(texture_name), extension);
}

void SavePicture(const TBitmap8& bitmap, const std::string& path) {
  const std::string extension = UpperAscii(ExtractCompoundExt(path));
  if (extension == ".BMP") {
    bitmap.SaveToFile(path);
  } else if (extension == ".JPG" || extension == ".JPEG") {
    SaveJpegFile(bitmap, path);
  } else if (extension == ".PNG") {
    SavePngFile(bitmap, path);
  } else {
    throw Exception("Not a picture file name: " + path);
  }
}
