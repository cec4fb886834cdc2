// Saving a decoded texture as a picture, the kind chosen by the file name's extension.
#pragma once

#include <optional>
#include <string>

#include "platform/bitmap8.h"

enum class TPictureKind { kBmp, kJpeg, kPng };

// The extensions SavePicture knows, lower case.
inline constexpr const char* kPictureExtensions[] = {".bmp", ".jpg", ".jpeg", ".png"};

// True for an extension (its dot included) that SavePicture writes, whatever its letter case.
bool IsPictureExtension(const std::string& extension);

// The kind of picture a file name's extension asks for, in any letter case; none for another.
std::optional<TPictureKind> PictureKindOf(const std::string& path);

// The name offered in the export dialogs: the texture name's file name with its extension replaced
// (torch.jpg for C:\JK\mat\torch.mat and ".jpg").
std::string ExportFileName(const std::string& texture_name, const std::string& extension);

// Writes the bitmap as an 8-bit BMP file, a JPEG file at quality 30 or an indexed PNG file,
// replacing an existing file only once the new one is complete.
void SavePicture(const TBitmap8& bitmap, const std::string& path, TPictureKind kind);

// The same, the kind chosen by the extension (.bmp, .jpg, .jpeg, .png). Raises
// Exception("Not a picture file name: ...") for any other extension: which kind such a name gets is
// the caller's choice.
void SavePicture(const TBitmap8& bitmap, const std::string& path);
