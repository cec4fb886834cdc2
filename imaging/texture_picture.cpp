#include "imaging/texture_picture.h"

#include "imaging/colormap.h"
#include "platform/errors.h"
#include "platform/native_file.h"
#include "vfs/compound_name.h"
#include "vfs/game_file_lookup.h"
#include "vfs/virtual_file.h"

namespace {

// Every road from a name starts here. A name with ">" names a file inside a container, unless a
// disk file has that very name (allowed on Linux); everything else is found by the game file
// lookup.
std::unique_ptr<TFile> OpenTextureFile(const std::string& name) {
  if (name.find(kCompoundSeparator) != std::string::npos && !native_file::FileExists(name)) {
    return OpenVirtualFile(name);
  }
  return LocateGameFile(name);
}

TTexturePicture Decode(std::string full_name, TMAT& mat, const TPalette& palette) {
  mat.SetPalette(palette);
  std::unique_ptr<TBitmap8> bitmap = mat.GetBitmap();
  TTexturePicture picture;
  picture.full_name = std::move(full_name);
  picture.size = mat.Info();
  picture.bitmap = std::move(bitmap);
  picture.format = mat.IsColourMat() ? TTextureFormat::kColour : TTextureFormat::kIndexed;
  picture.transparent_index = mat.TransparentIndex();
  if (picture.transparent_index) picture.format = TTextureFormat::kIndexedTransparent;
  return picture;
}

}  // namespace

TOpenedTexture OpenTexture(const std::string& name) {
  auto file = OpenTextureFile(name);
  std::string full_name = file->FullName();
  return {std::move(full_name), std::make_unique<TMAT>(std::move(file))};
}

TTexturePicture ReadTexturePicture(std::unique_ptr<TFile> file, const TPalette& palette) {
  // TMAT reads every texture as 8-bit, which turns a 16-bit one into noise.
  if (TMaterial::HoldsTrueColour(*file)) {
    return CelPicture(ReadMaterial(std::move(file)), {}, palette);
  }
  std::string full_name = file->FullName();
  TMAT mat(std::move(file));
  return Decode(std::move(full_name), mat, palette);
}

TTexturePicture OpenTexturePicture(const std::string& name, const TPalette& palette) {
  return ReadTexturePicture(OpenTextureFile(name), palette);
}

TOpenedMaterial OpenMaterial(const std::string& name) {
  return ReadMaterial(OpenTextureFile(name));
}

TOpenedMaterial ReadMaterial(std::unique_ptr<TFile> file) {
  std::string full_name = file->FullName();
  auto material = std::make_unique<TMaterial>(*file);
  return {std::move(full_name), std::move(material)};
}

TTexturePicture CelPicture(const TOpenedMaterial& texture, TCelChoice choice,
                           const TPalette& palette) {
  const TMaterial& material = *texture.material;
  TTexturePicture picture;
  picture.full_name = texture.full_name;
  picture.size = material.LevelSize(choice.cel, choice.mip);
  picture.format = material.Cel(choice.cel).format;
  if (material.Bits() == 16) {
    picture.true_colour =
        std::make_unique<TRgbaImage>(material.TrueColourPicture(choice.cel, choice.mip));
  } else {
    picture.bitmap = material.IndexedPicture(choice.cel, choice.mip, palette);
    picture.transparent_index = material.TransparentIndex(choice.cel);
  }
  return picture;
}

TTexturePicture OpenTexturePicture(const std::string& name, const TPalette& palette,
                                   TCelChoice choice) {
  return CelPicture(OpenMaterial(name), choice, palette);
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
