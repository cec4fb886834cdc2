// Making a MAT texture from pictures, one cel each in the order given, as `tallowmere-cli import`
// does.
//
// 8-bit (indexed): every pixel becomes the palette entry nearest its colour (TNearestColour). A
// picture whose colour table agrees with the palette entry for entry keeps its own indices, so
// that a texture exported and imported again comes back byte for byte. With transparency (see
// NeedsTransparency) pixels less than half opaque become index 0, the colour key, and no other
// pixel does. Dithering spreads each pixel's error over its
// neighbours (Floyd-Steinberg, serpentine); without it no pixel is affected by another.
//
// 16-bit: channels rounded to the nearest 5- or 6-bit value; ARGB1555 keeps pixels at least half
// opaque as opaque.
//
// Mip level i + 1 is the 2 × 2 box average of level i in red, green, blue and alpha, then mapped
// as level 0 is.
#pragma once

#include <string>
#include <vector>

#include "imaging/mat_writer.h"
#include "imaging/palette.h"
#include "imaging/picture_file.h"
#include "vfs/game_files.h"

inline constexpr int kMaxMipLevels = 4;

struct TImportOptions {
  TMatPixelFormat format = TMatPixelFormat::kIndexed;
  bool transparent = false;  // indexed: set the transparent flag whatever the pixels say
  int mips = 1;              // mip levels, level 0 included: 1 to kMaxMipLevels
  bool dither = false;       // indexed only
};

struct TImportCel {
  std::string name;  // the picture's name, for warnings
  TPictureFile picture;
};

// Raises Exception unless `mips` is 1 to kMaxMipLevels and both sides halve mips - 1 times.
void CheckMipLevels(int width, int height, int mips);

struct TImportWarning {
  std::string name;  // the picture's, or for the whole texture the name it is written under
  std::string text;

  bool operator==(const TImportWarning&) const = default;
};

// A picture that cannot be made into a cel, and why.
struct TImportFailure {
  std::string name;
  std::string message;  // the reader's error, or CheckMipLevels'

  bool operator==(const TImportFailure&) const = default;
};

// The pictures named, read (ReadPictureFile) and checked against the mip levels wanted, in order:
// every one is tried, so that every failure is named at once. Only a list without failures is fit
// for ImportTexture.
struct TImportPictures {
  std::vector<TImportCel> cels;
  std::vector<TImportFailure> failures;
};
TImportPictures ReadImportPictures(TGameFiles& files, const std::vector<std::string>& names,
                                   int mips);

// What the games will not like: sides that are not powers of two, more than 16 cels, cels of
// different sizes.
std::vector<TImportWarning> ImportWarnings(const std::vector<TImportCel>& cels,
                                           const std::string& out_name);

// Whether a cel of an indexed texture gets the transparent flag (each texture block has its own):
// asked for, some pixel less than half opaque, or an indexed picture whose index 0 is (as export
// writes a transparent texture, whether or not a pixel shows the key).
bool NeedsTransparency(const TPictureFile& picture, const TImportOptions& options);

// The texture. `palette` colours an indexed one and is not used for 16 bits. Raises CheckMipLevels'
// errors.
TMatContents ImportTexture(const std::vector<TImportCel>& cels, const TImportOptions& options,
                           const TPalette& palette);
