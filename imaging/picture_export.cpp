/*
 * Maps a file name's extension to a picture kind through PictureFormatOf and hands each save to
 * that kind's writer in the format table. Overloads that take no kind get it from the path's
 * extension and raise when it names none. The texture-picture overload sends a true-colour picture
 * to the true-colour writer and any other picture to the indexed writer.
 */
#include "imaging/picture_export.h"

#include "platform/errors.h"
#include "vfs/compound_name.h"

namespace {

std::optional<TPictureKind> KindOfExtension(const std::string& extension) {
  const TPictureFormat* format = PictureFormatOf(extension);
  if (format == nullptr) return std::nullopt;
  return format->kind;
}

TPictureKind KindOfPath(const std::string& path) {
  const std::optional<TPictureKind> kind = PictureKindOf(path);
  // Raises rather than falling back on a default kind.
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
  PictureFormatOf(kind).write_indexed(bitmap, path, transparent_index);
}

void SavePicture(const TRgbaImage& image, const std::string& path, TPictureKind kind,
                 bool with_alpha) {
  PictureFormatOf(kind).write_true_colour(image, path, with_alpha);
}

void SavePicture(const TTexturePicture& picture, const std::string& path, TPictureKind kind) {
  if (picture.true_colour) {
    // Only a 1555 texture carries alpha, so 565 is written without it.
    return SavePicture(*picture.true_colour, path, kind,
                       picture.format == TTextureFormat::kArgb1555);
  }
  // An indexed picture keeps its colour key as the transparent entry.
  SavePicture(*picture.bitmap, path, kind, picture.transparent_index);
}

void SavePicture(const TBitmap8& bitmap, const std::string& path) {
  SavePicture(bitmap, path, KindOfPath(path));
}

void SavePicture(const TTexturePicture& picture, const std::string& path) {
  SavePicture(picture, path, KindOfPath(path));
}
