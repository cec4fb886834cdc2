#include "imaging/texture_picture.h"

#include "imaging/colormap.h"
#include "platform/errors.h"
#include "platform/native_file.h"
#include "vfs/compound_name.h"

namespace {

// Every road from a name starts here. A name with ">" names a file inside a container, unless a
// disk file has that very name (allowed on Linux); everything else is found by the game file
// lookup.
std::unique_ptr<TFile> OpenTextureFile(TGameFiles& files, const std::string& name) {
  if (name.find(kCompoundSeparator) != std::string::npos && !native_file::FileExists(name)) {
    return files.OpenVirtualFile(name);
  }
  return files.LocateGameFile(name);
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

TOpenedMaterial ReadMaterial(TFile& file) {
  std::string full_name = file.FullName();
  auto material = std::make_unique<TMaterial>(file);
  return {std::move(full_name), std::move(material)};
}

}  // namespace

TTexturePicture ReadTexturePicture(std::unique_ptr<TFile> file, const TPalette& palette) {
  // TMAT reads every texture as 8-bit, which turns a 16-bit one into noise.
  if (TMaterial::HoldsTrueColour(*file)) {
    return CelPicture(ReadMaterial(std::move(file)), {}, palette);
  }
  std::string full_name = file->FullName();
  TMAT mat(std::move(file));
  return Decode(std::move(full_name), mat, palette);
}

TTexturePicture OpenTexturePicture(TGameFiles& files, const std::string& name,
                                   const TPalette& palette) {
  return ReadTexturePicture(OpenTextureFile(files, name), palette);
}

TOpenedMaterial OpenMaterial(TGameFiles& files, const std::string& name) {
  return ReadMaterial(OpenTextureFile(files, name));
}

TOpenedMaterial ReadMaterial(std::unique_ptr<TFile> file) {
  return ReadMaterial(*file);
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

TWholeTexture OpenWholeTexture(TGameFiles& files, const std::string& name) {
  return ReadWholeTexture(OpenTextureFile(files, name));
}

TWholeTexture ReadWholeTexture(std::unique_ptr<TFile> file) {
  const std::int32_t start = file->Position();
  TOpenedMaterial material = ReadMaterial(*file);
  file->SeekTo(start);
  return {std::move(material), std::move(file)};
}

TOpenedTexture FirstPictureOf(TWholeTexture& texture) {
  return {texture.material.full_name, std::make_unique<TMAT>(std::move(texture.file))};
}

TTexturePicture FirstPicture(TWholeTexture& texture, const TPalette& palette) {
  // As ReadTexturePicture decides.
  if (TMaterial::HoldsTrueColour(*texture.file)) return CelPicture(texture.material, {}, palette);
  TMAT mat(std::move(texture.file));
  return Decode(texture.material.full_name, mat, palette);
}

TTexturePicture OpenTexturePicture(TGameFiles& files, const std::string& name,
                                   const TPalette& palette, TCelChoice choice) {
  return CelPicture(OpenMaterial(files, name), choice, palette);
}

TPictureColours ReadPictureColours(TGameFiles& files, const std::string& colormap) {
  TPictureColours colours;
  if (colormap.empty()) return colours;
  std::unique_ptr<TFile> file;
  try {
    file = files.OpenVirtualFile(colormap);
  } catch (const Exception& e) {
    colours.readable = false;
    colours.problem = e.what();
    return colours;
  }
  TColormapTables tables;
  if (!ReadColormapTables(*file, tables)) {
    colours.readable = false;
    colours.problem = "Cannot read the colormap";
    return colours;
  }
  colours.palette = LitPalette(tables, kFullLight);
  colours.tables = std::move(tables);
  return colours;
}

TPalette TPictureColours::AtLight(int level) const {
  return tables ? LitPalette(*tables, level) : palette;
}
