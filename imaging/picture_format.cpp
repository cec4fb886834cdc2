/*
 * Maps each picture extension to its reader and writers through one constant table of four rows,
 * and finds a row by extension, ignoring ASCII letter case, or by kind. The BMP and JPEG writers
 * take the transparency argument of the shared signature and drop it, while the PNG writers pass
 * it on. The JPEG rows have no reader.
 */
#include "imaging/picture_format.h"

#include "imaging/bmp24_writer.h"
#include "imaging/bmp_reader.h"
#include "imaging/jpeg_writer.h"
#include "imaging/png_reader.h"
#include "imaging/png_writer.h"
#include "platform/ascii_case.h"

namespace {

// The unnamed transparent index only fills the write_indexed signature; a BMP has no way to mark
// it.
void WriteIndexedBmp(const TBitmap8& bitmap, const std::string& path, std::optional<std::uint8_t>) {
  bitmap.SaveToFile(path);
}

void WriteIndexedJpeg(const TBitmap8& bitmap, const std::string& path,
                      std::optional<std::uint8_t>) {
  SaveJpegFile(bitmap, path);
}

void WriteTrueColourBmp(const TRgbaImage& image, const std::string& path, bool) {
  SaveBmp24File(image, path);
}

void WriteTrueColourJpeg(const TRgbaImage& image, const std::string& path, bool) {
  SaveJpegFile(image, path);
}

void WriteIndexedPng(const TBitmap8& bitmap, const std::string& path,
                     std::optional<std::uint8_t> transparent_index) {
  SavePngFile(bitmap, path, transparent_index);
}

void WriteTrueColourPng(const TRgbaImage& image, const std::string& path, bool with_alpha) {
  SavePngFile(image, path, with_alpha);
}

// BMP and JPEG carry no transparency.
constexpr TPictureFormat kPictureFormats[] = {
    {".bmp", TPictureKind::kBmp, ReadBmp, WriteIndexedBmp, WriteTrueColourBmp},
    {".jpg", TPictureKind::kJpeg, nullptr, WriteIndexedJpeg, WriteTrueColourJpeg},
    {".jpeg", TPictureKind::kJpeg, nullptr, WriteIndexedJpeg, WriteTrueColourJpeg},
    {".png", TPictureKind::kPng, ReadPng, WriteIndexedPng, WriteTrueColourPng},
};

}  // namespace

// Returns the first row whose extension matches, so ".jpg" and ".jpeg" each find their own JPEG
// row; any other extension gives null.
const TPictureFormat* PictureFormatOf(const std::string& extension) {
  for (const TPictureFormat& format : kPictureFormats) {
    if (SameIgnoringAsciiCase(extension, format.extension)) return &format;
  }
  return nullptr;
}

// For kJpeg this returns the ".jpg" row, since it comes before the ".jpeg" one.
const TPictureFormat& PictureFormatOf(TPictureKind kind) {
  for (const TPictureFormat& format : kPictureFormats) {
    if (format.kind == kind) return format;
  }
  return kPictureFormats[0];  // every kind has a row
}
