// Saving a decoded texture as a picture, the kind chosen by the file name's extension.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "imaging/picture_format.h"
#include "imaging/texture_picture.h"
#include "platform/bitmap8.h"
#include "platform/rgba_image.h"

// True for an extension (its dot included) that SavePicture writes, whatever its letter case.
bool IsPictureExtension(const std::string& extension);

// The kind of picture a file name's extension asks for, in any letter case; none for another.
std::optional<TPictureKind> PictureKindOf(const std::string& path);

// The name offered in the export dialogs: the texture name's file name with its extension replaced
// (torch.jpg for C:\JK\mat\torch.mat and ".jpg").
std::string ExportFileName(const std::string& texture_name, const std::string& extension);

// Writes the bitmap as an 8-bit BMP file, a JPEG file at quality 30 or an indexed PNG file,
// replacing an existing file only once the new one is complete. With `transparent_index` the PNG
// marks that palette entry transparent; BMP and JPEG carry no transparency.
void SavePicture(const TBitmap8& bitmap, const std::string& path, TPictureKind kind,
                 std::optional<std::uint8_t> transparent_index = std::nullopt);

// A true-colour picture: a 24-bit BMP, a JPEG of its red, green and blue, or a PNG of them, with
// its alpha when `with_alpha`. BMP and JPEG keep a transparent pixel's colour.
void SavePicture(const TRgbaImage& image, const std::string& path, TPictureKind kind,
                 bool with_alpha);

// A texture's picture, whichever it holds, with its transparency where the kind carries it: the
// colour key of an 8-bit texture, the alpha of a 16-bit 1555 one.
void SavePicture(const TTexturePicture& picture, const std::string& path, TPictureKind kind);

// The same, the kind chosen by the extension (.bmp, .jpg, .jpeg, .png). Raises
// Exception("Not a picture file name: ...") for any other extension: which kind such a name gets is
// the caller's choice.
void SavePicture(const TBitmap8& bitmap, const std::string& path);
void SavePicture(const TTexturePicture& picture, const std::string& path);
