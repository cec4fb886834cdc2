#include "imaging/texture_picture.h"

#include "imaging/colormap.h"
#include "platform/errors.h"
#include "platform/native_file.h"
#include "vfs/compound_name.h"
#include "vfs/game_file_lookup.h"
#include "vfs/virtual_file.h"

namespace {

// A name with ">" names a file inside a container, unless a disk file has that very name (allowed
// on Linux); everything else is found by the game file lookup.
std::unique_ptr<TFile> OpenTextureFile(const std::string& name) {
  if (name.find(kCompoundSeparator) != std::string::npos && !native_file::FileExists(name)) {
    return OpenVirtualFile(name);
  }
  return LocateGameFile(name);
}

TTexturePicture Decode(std::string full_name, TMAT& mat, const TPalette& palette) {
  mat.SetPalette(palette);
  std::unique_ptr<TBitmap8> bitmap = mat.GetBitmap();
  return {std::move(full_name), mat.Info(), std::move(bitmap)};
}

}  // namespace

TOpenedTexture OpenTexture(const std::string& name) {
  auto file = OpenTextureFile(name);
  std::string full_name = file->FullName();
  return {std::move(full_name), std::make_unique<TMAT>(std::move(file))};
}

TTexturePicture ReadTexturePicture(std::unique_ptr<TFile> file, const TPalette& palette) {
  std::string full_name = file->FullName();
  TMAT mat(std::move(file));
  return Decode(std::move(full_name), mat, palette);
}

TTexturePicture OpenTexturePicture(const std::string& name, const TPalette& palette) {
  TOpenedTexture texture = OpenTexture(name);
  return Decode(std::move(texture.full_name), *texture.mat, palette);
}

bool ExportPalette(const std::string& colormap, TPalette& palette) {
  palette = DefaultPalette;
  if (colormap.empty()) return true;
  if (!LoadColormapPalette(colormap, palette)) return false;
  ApplyColormapLight(colormap, palette);
  return true;
}

std::string ColormapProblem(const std::string& colormap) {
  try {
    OpenVirtualFile(colormap)->Close();
  } catch (const Exception& e) {
    return e.what();
  }
  return "Cannot read the colormap";
}
