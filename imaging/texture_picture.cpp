/*
 * Opens a texture, either by name or from a file already open, and turns it into a picture. Every
 * name goes through OpenTextureFile and every file through ReadMaterial, which takes the file's
 * full name before TMaterial reads it. An 8-bit first picture comes from TMAT, while a 16-bit
 * first picture and any chosen cel come from CelPicture over TMaterial. ReadPictureColours
 * separately reads a colormap into the palette that colours these pictures.
 */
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
  // A transparent index, when the texture has one, overrides the colour or indexed format chosen
  // just above.
  if (picture.transparent_index) picture.format = TTextureFormat::kIndexedTransparent;
  picture.cut_short = mat.CutShortWarning();
  return picture;
}

TTexturePicture ColouredFirstPicture(const TOpenedMaterial& texture, const TPalette& palette) {
  const TMaterial& material = *texture.material;
  // TMAT reads every texture as 8-bit, which turns a 16-bit one into noise.
  if (material.Bits() == 16) {
    material.FirstPicture();  // the same refusals as an 8-bit texture's
    // The default choice, cel 0 at level 0, gives the full-size first cel in true colour.
    return CelPicture(texture, {}, palette);
  }
  TMAT mat(material);
  return Decode(texture.full_name, mat, palette);
}

TOpenedMaterial ReadMaterial(TFile& file) {
  std::string full_name = file.FullName();
  auto material = std::make_unique<TMaterial>(file);
  return {std::move(full_name), std::move(material)};
}

}  // namespace

TTexturePicture ReadTexturePicture(std::unique_ptr<TFile> file, const TPalette& palette) {
  return ColouredFirstPicture(ReadMaterial(std::move(file)), palette);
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
  // A 16-bit texture fills only true_colour: bitmap and transparent_index stay empty, and the
  // palette is not used.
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
  return {ReadMaterial(std::move(file))};
}

TOpenedTexture FirstPictureOf(const TWholeTexture& texture) {
  return {texture.material.full_name, std::make_unique<TMAT>(*texture.material.material)};
}

TTexturePicture FirstPicture(const TWholeTexture& texture, const TPalette& palette) {
  return ColouredFirstPicture(texture.material, palette);
}

TTexturePicture OpenTexturePicture(TGameFiles& files, const std::string& name,
                                   const TPalette& palette, TCelChoice choice) {
  return CelPicture(OpenMaterial(files, name), choice, palette);
}

TPictureColours ReadPictureColours(TGameFiles& files, const std::string& colormap) {
  TPictureColours colours;
  // An empty name is no failure: the result is the default palette, readable, with no tables.
  if (colormap.empty()) return colours;
  std::unique_ptr<TFile> file;
  // Each failing step sets readable to false, records a problem and returns with the default
  // palette, so a failure never leaves a partial palette or tables behind.
  try {
    file = files.OpenVirtualFile(colormap);
  } catch (const Exception& e) {
    colours.readable = false;
    colours.problem = e.what();
    return colours;
  }
  try {
    // IsColormap and ReadColormapTables both read this one opened file.
    colours.not_a_colormap = !IsColormap(*file);
  } catch (const Exception& e) {
    colours.readable = false;
    colours.problem = e.what();
    return colours;
  }
  if (colours.not_a_colormap) {
    colours.readable = false;
    colours.problem = colormap + " is not a colormap";
    return colours;
  }
  TColormapTables tables;
  if (!ReadColormapTables(*file, tables)) {
    colours.readable = false;
    colours.problem = "Cannot read the colormap";
    return colours;
  }
  // The main palette is the full-light one, and AtLight gives the other levels from the same
  // tables.
  colours.palette = LitPalette(tables, kFullLight);
  colours.tables = std::move(tables);
  return colours;
}

TPalette TPictureColours::AtLight(int level) const {
  return tables ? LitPalette(*tables, level) : palette;
}
