#include "imaging/picture_export.h"

#include <iterator>

#include "imaging/jpeg_writer.h"
#include "imaging/png_writer.h"
#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "vfs/compound_name.h"

namespace {

std::optional<TPictureKind> KindOfExtension(const std::string& extension) {
  static constexpr TPictureKind kKinds[] = {TPictureKind::kBmp, TPictureKind::kJpeg,
                                            TPictureKind::kJpeg, TPictureKind::kPng};
  static_assert(std::size(kKinds) == std::size(kPictureExtensions));
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    if (SameIgnoringAsciiCase(extension, kPictureExtensions[i])) return kKinds[i];
  }
  return std::nullopt;
}

}  // namespace

bool IsPictureExtension(const std::string& extension) {
  return KindOfExtension(extension).has_value();
}

std::string ExportFileName(const std::string& texture_name, const std::string& extension) {
  return ChangeCompoundExt(ExtractCompoundName(texture_name), extension);
}

std::optional<TPictureKind> PictureKindOf(const std::string& path) {
  return KindOfExtension(ExtractCompoundExt(path));
}

void SavePicture(const TBitmap8& bitmap, const std::string& path, TPictureKind kind) {
  switch (kind) {
    case TPictureKind::kBmp:
      return bitmap.SaveToFile(path);
    case TPictureKind::kJpeg:
      return SaveJpegFile(bitmap, path);
    case TPictureKind::kPng:
      return SavePngFile(bitmap, path);
  }
}

void SavePicture(const TBitmap8& bitmap, const std::string& path) {
  const std::optional<TPictureKind> kind = PictureKindOf(path);
  if (!kind) throw Exception("Not a picture file name: " + path);
  SavePicture(bitmap, path, *kind);
}
