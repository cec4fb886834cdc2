// The one road from a texture's name to its picture, which the window and every command take: find
// the file, read its MAT headers, colour it with a palette, decode it into an 8-bit bitmap, or for
// a 16-bit texture into a true-colour image.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "imaging/colormap.h"
#include "imaging/mat.h"
#include "imaging/material.h"
#include "imaging/palette.h"
#include "platform/bitmap8.h"
#include "platform/rgba_image.h"
#include "vfs/file.h"
#include "vfs/game_files.h"

struct TOpenedTexture {
  std::string full_name;  // the name of the file that was opened
  std::unique_ptr<TMAT> mat;
};

// Every function below that takes a name opens it through `files` the same way: a compound name
// (container>inner\path) opens that file inside that container; any other name is found through
// the game file lookup. They raise the lookup's "Can't find file anywhere: " + name, the
// container's errors ("File not found: " + inner path, ...), the file layer's error or "Not a MAT
// file".

struct TTexturePicture {
  std::string full_name;  // the name of the file that was opened
  TImageInfo size;
  std::unique_ptr<TBitmap8> bitmap;  // an 8-bit texture or a colour MAT
  // A 16-bit texture, in place of the bitmap.
  std::unique_ptr<TRgbaImage> true_colour;
  TTextureFormat format = TTextureFormat::kIndexed;
  // The bitmap's palette index that the games draw transparent, when the texture says so.
  std::optional<std::uint8_t> transparent_index;
  // A first picture whose pixels the file cuts short: the Warning that names how many bytes are
  // missing (reported as it was read, too); empty for a whole picture.
  std::string cut_short;
};

// The texture's first picture, coloured with `palette`: from a file already open, or from a name
// found by name. An 8-bit texture gives exactly what TMAT reads; a 16-bit one its first cel at
// full size, in true colour, read whole or not at all. Raises what opening the name and the
// readers raise.
TTexturePicture ReadTexturePicture(std::unique_ptr<TFile> file, const TPalette& palette);
TTexturePicture OpenTexturePicture(TGameFiles& files, const std::string& name,
                                   const TPalette& palette);

// A texture read whole: every cel and mip level.
struct TOpenedMaterial {
  std::string full_name;  // the name of the file that was opened
  std::unique_ptr<TMaterial> material;
};

// Found by name, or from a file already open. Raises the lookup's error, the file layer's error or
// "Not a MAT file".
TOpenedMaterial OpenMaterial(TGameFiles& files, const std::string& name);
TOpenedMaterial ReadMaterial(std::unique_ptr<TFile> file);

// A texture read whole, from which its first picture and every cel are taken: one reading of the
// file serves all of them, and TMAT shows it as it would have shown the file alone.
struct TWholeTexture {
  TOpenedMaterial material;
};
// Found by name; raises what OpenMaterial raises.
TWholeTexture OpenWholeTexture(TGameFiles& files, const std::string& name);
// From a file already open; raises what ReadMaterial raises.
TWholeTexture ReadWholeTexture(std::unique_ptr<TFile> file);
// TMAT over the texture, which must outlive it. Raises what TMAT raises ("MAT file is cut short:
// ...").
TOpenedTexture FirstPictureOf(const TWholeTexture& texture);
// The first picture coloured with `palette`, as ReadTexturePicture gives it for the same file.
TTexturePicture FirstPicture(const TWholeTexture& texture, const TPalette& palette);

// Which picture of a texture: a cel and one of its mip levels, both counted from 0.
struct TCelChoice {
  int cel = 0;
  int mip = 0;
};

// The chosen picture, an 8-bit one coloured with `palette`. Raises the reader's message when the
// cel or level is out of range or cannot be read.
TTexturePicture CelPicture(const TOpenedMaterial& texture, TCelChoice choice,
                           const TPalette& palette);
TTexturePicture OpenTexturePicture(TGameFiles& files, const std::string& name,
                                   const TPalette& palette, TCelChoice choice);

// The palette a picture gets, in the window and in every command, read with one opening of the
// colormap's file.
struct TPictureColours {
  // DefaultPalette for an empty colormap name, or the colormap's (a path or a compound name)
  // palette through the full-light row of its light table. DefaultPalette when it is unreadable.
  TPalette palette = DefaultPalette;
  bool readable = true;
  // The file was read and is no colormap: it does not start with "CMP " or ends before its palette.
  bool not_a_colormap = false;
  // Why an unreadable colormap is unreadable: the error of opening it ("File not found:
  // misc\cmp\x.cmp", "File access denied", ...), the name as given + " is not a colormap", or
  // "Cannot read the colormap".
  std::string problem;
  // The colormap's palette and light table, for the other light levels; none without a readable
  // colormap.
  std::optional<TColormapTables> tables;

  // Whether the pictures can be drawn at another light level than full light.
  bool HasLight() const { return tables.has_value(); }
  // The palette at light `level` (0 to kFullLight); without a colormap, `palette` at every level.
  TPalette AtLight(int level) const;
};
TPictureColours ReadPictureColours(TGameFiles& files, const std::string& colormap);
