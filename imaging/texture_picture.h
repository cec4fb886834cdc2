// The one road from a texture's name to its picture, which the window and every command take: find
// the file, read its MAT headers, colour it with a palette, decode it into an 8-bit bitmap.
#pragma once

#include <memory>
#include <string>

#include "imaging/mat.h"
#include "imaging/palette.h"
#include "platform/bitmap8.h"
#include "vfs/file.h"

struct TOpenedTexture {
  std::string full_name;  // the name of the file that was opened
  std::unique_ptr<TMAT> mat;
};

// Opens the file and reads its MAT headers. A compound name (container>inner\path) opens that
// file inside that container; any other name is found through the game file lookup. Raises the
// lookup's "Can't find file anywhere: " + name, the container's errors ("File not found: " +
// inner path, ...), the file layer's error or "Not a MAT file".
TOpenedTexture OpenTexture(const std::string& name);

struct TTexturePicture {
  std::string full_name;  // the name of the file that was opened
  TImageInfo size;
  std::unique_ptr<TBitmap8> bitmap;
};

// The texture's picture, coloured with `palette`: from a file already open, or from a name found as
// OpenTexture finds it. Raises what OpenTexture and the reader raise.
TTexturePicture ReadTexturePicture(std::unique_ptr<TFile> file, const TPalette& palette);
TTexturePicture OpenTexturePicture(const std::string& name, const TPalette& palette);

// The palette a picture gets, in the window and in every command: DefaultPalette for an empty
// colormap name, or the colormap's (a path or a compound name) palette through the full-light row
// of its light table, as the colormap chooser would leave the working palette. False, with
// DefaultPalette in `palette`, when the colormap cannot be read.
bool ExportPalette(const std::string& colormap, TPalette& palette);

// Why a colormap that ExportPalette could not read is unreadable: the error of opening it
// ("File not found: misc\cmp\x.cmp", "File access denied", ...), or "Cannot read the colormap".
std::string ColormapProblem(const std::string& colormap);
