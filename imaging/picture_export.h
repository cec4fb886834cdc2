// Saving a decoded texture as a picture, the kind chosen by the file name's extension.
#pragma once

#include <string>

#include "platform/bitmap8.h"

// The extensions SavePicture knows, lower case.
inline constexpr const char* kPictureExtensions[] = {".bmp", ".jpg", ".jpeg", ".png"};

// True for an extension (its dot included) that SavePicture writes, whatever its letter case.
bool IsPictureExtension(const std::string& extension);

// The name offered in the export dialogs: the texture name's file name with its extension replaced
// (torch.jpg for C:\JK\mat\torch.mat and ".jpg").
std::string ExportFileName(const std::string& texture_name, const std::string& extension);

// Writes the bitmap as a BMP file (.bmp), a JPEG file at quality 30 (.jpg, .jpeg) or an indexed
// PNG file (.png), replacing an existing file only once the new one is complete. Raises
// Exception("Not a picture file name: ...") for any other extension: which kind such a name gets is
// the caller's choice.
void SavePicture(const TBitmap8& bitmap, const std::string& path);
