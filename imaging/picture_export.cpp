#include "imaging/picture_export.h"

#include <iterator>

#include "imaging/bmp24_writer.h"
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

TPictureKind KindOfPath(const std::string& path) {
  const std::optional<TPictureKind> kind = PictureKindOf(path);
  if (!kind) throw Exception("Not a picture file name: " + path);
  return *kind;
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

void SavePicture(const TBitmap8& bitmap, const std::string& path, TPictureKind kind,
                 std::optional<std::uint8_t> transparent_index) {
  switch (kind) {
    case TPictureKind::kBmp:
      return bitmap.SaveToFile(path);
    case TPictureKind::kJpeg:
      return SaveJpegFile(bitmap, path);
    case TPictureKind::kPng:
      return SavePngFile(bitmap, path, transparent_index);
  }
}

void SavePicture(const TRgbaImage& image, const std::string& path, TPictureKind kind,
                 bool with_alpha) {
  switch (kind) {
    case TPictureKind::kBmp:
      return SaveBmp24File(image, path);
    case TPictureKind::kJpeg:
      return SaveJpegFile(image, path);
    case TPictureKind::kPng:
      return SavePngFile(image, path, with_alpha);
  }
}

void SavePicture(const TTexturePicture& picture, const std::string& path, TPictureKind kind) {
  if (picture.true_colour) {
    return SavePicture(*picture.true_colour, path, kind,
                       picture.format == TTextureFormat::kArgb1555);
  }
  SavePicture(*picture.bitmap, path, kind, picture.transparent_index);
}

void SavePicture(const TBitmap8& bitmap, const std::string& path) {
  SavePicture(bitmap, path, KindOfPath(path));
}

void SavePicture(const TTexturePicture& picture, const std::string& path) {
  SavePicture(picture, path, KindOfPath(path));
}
