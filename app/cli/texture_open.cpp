/*
 * Opens a named texture as a TMAT through the game file lookup, and builds the palette a saved
 * picture uses.
 */
#include "app/cli/texture_open.h"

#include "imaging/colormap.h"
#include "vfs/game_file_lookup.h"

OpenedTexture OpenTexture(const std::string& name) {
  auto file = LocateGameFile(name);
  // Read before the file is moved into the TMAT.
  std::string full_name = file->FullName();
  return {std::move(full_name), std::make_unique<TMAT>(std::move(file))};
}

bool ExportPalette(const std::string& colormap, TPalette& palette) {
  palette = DefaultPalette;
  if (colormap.empty()) return true;
  if (!LoadColormapPalette(colormap, palette)) return false;
  ApplyColormapLight(colormap, palette);
  return true;
}
