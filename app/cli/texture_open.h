// Opening a texture by name for the companion's commands, as the window's open command does.
#pragma once

#include <memory>
#include <string>

#include "imaging/mat.h"
#include "imaging/palette.h"

struct OpenedTexture {
  std::string full_name;  // the name of the file that was opened
  std::unique_ptr<TMAT> mat;
};

// Finds the file through the game file lookup, opens it and reads its MAT headers. Raises the
// lookup's "Can't find file anywhere: " + name, the file layer's error or "Not a MAT file".
OpenedTexture OpenTexture(const std::string& name);

// The palette a picture is saved with: DefaultPalette, or with a colormap (a path or a compound
// name) its palette and then its light table, as the colormap chooser would leave the working
// palette. False when the colormap cannot be read.
bool ExportPalette(const std::string& colormap, TPalette& palette);
