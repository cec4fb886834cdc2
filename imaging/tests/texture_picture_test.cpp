/*
 * Tests how a texture's picture is read for showing and saving: opened alone or taken from a whole
 * texture read once, read as one cel from a texture inside a container, coloured from a colormap's
 * palette, and written to a picture file. Each test writes its files into the fixture's temporary
 * directory and opens them through the fixture's TGameFiles. A name can also point into a
 * container as "container>entry". A 16-bit texture's picture comes in true colour with no bitmap.
 * The first test compares the two opening paths field by field, including how each reports a file
 * that is cut short.
 */
#include "imaging/texture_picture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "imaging/picture_export.h"
#include "imaging/png_writer.h"
#include "testing/fixtures.h"

namespace {

using fixture::Bytes;
using fixture::MatParts;
using fixture::PatternTexture;

// The first texture, whose picture is 8 × 4, alone takes the transparency flag; that flag decides
// between ARGB1555 and RGB565 in the tests below.
MatParts SixteenBit(bool transparent) {
  MatParts parts;
  parts.bits = 16;
  parts.textures = {PatternTexture(0, 8, 4, 2, 16), PatternTexture(1, 2, 2, 1, 16)};
  parts.textures[0].transparent = transparent;
  return parts;
}

// The wrappers pass the fixture's files, so tests name only a path; files is declared after dir
// and is therefore destroyed before it.
class TexturePictureTest : public testing::Test {
 protected:
  // The leading :: reaches the free function of the same name; without it the call would resolve
  // to this member and recurse.
  TTexturePicture OpenTexturePicture(const std::string& name, const TPalette& palette) {
    return ::OpenTexturePicture(files, name, palette);
  }
  TTexturePicture OpenTexturePicture(const std::string& name, const TPalette& palette,
                                     TCelChoice choice) {
    return ::OpenTexturePicture(files, name, palette, choice);
  }
  // Opens one entry of a container by a name of the form "container>entry".
  std::unique_ptr<TFile> OpenVirtualFile(const std::string& name) {
    return files.OpenVirtualFile(name);
  }

  fixture::TempDir dir;
  TGameFiles files;
};

// The window and info open a texture once, read it whole and take its first picture from the same
// opening: the same picture as opening the file for it alone, for every kind of texture, and for a
// cut texture inside a container, whose first picture ends where its entry ends.
TEST_F(TexturePictureTest, TheFirstPictureFromTheWholeTextureIsTheOneReadAlone) {
  MatParts cut_out;
  cut_out.textures = {PatternTexture(0, 4, 4), PatternTexture(1, 2, 2)};
  cut_out.textures[0].transparent = true;
  // A key other than 0, so that comparing transparent_index can tell a read key from a default
  // one.
  cut_out.textures[0].colour_key = 9;
  const std::pair<const char*, Bytes> cases[] = {
      {"plain.mat", fixture::PatternMat(6, 3)},
      {"cut_out.mat", fixture::Material(cut_out)},
      {"colour.mat", fixture::ColourMat(3)},
      {"deep.mat", fixture::Material(SixteenBit(true))},
  };
  // Byte n holds n / 3, so each entry i is the grey (i, i, i): byte 600, entry 200's red, is 200.
  TPalette grey{};
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<std::uint8_t>(i / 3);
  std::vector<std::string> paths;
  for (const auto& [name, bytes] : cases) paths.push_back(dir.Write(name, bytes));
  // A 16 × 16 texture has 256 picture bytes; dropping 100 keeps 156 of them, so row 9 keeps
  // columns 0 to 11.
  Bytes cut = fixture::PatternMat(16, 16);
  cut.resize(cut.size() - 100);
  // The next entry is filled with 0x77, so any pixel read past the cut entry's end would show 0x77
  // rather than 0.
  paths.push_back(dir.Write("res.gob", fixture::Gob2({{"mat\\cut.mat", cut},
                                                      {"mat\\next.mat", Bytes(300, 0x77)}})) +
                  ">mat\\cut.mat");
  for (const std::string& path : paths) {
    const TTexturePicture alone = OpenTexturePicture(path, grey);
    TWholeTexture whole = OpenWholeTexture(files, path);
    const TTexturePicture first = FirstPicture(whole, grey);
    EXPECT_EQ(first.full_name, alone.full_name) << path;
    EXPECT_EQ(first.size.width, alone.size.width) << path;
    EXPECT_EQ(first.size.height, alone.size.height) << path;
    EXPECT_EQ(first.format, alone.format) << path;
    EXPECT_EQ(first.transparent_index, alone.transparent_index) << path;
    // Nullness is compared first so that a picture lacking what the other has fails the case
    // without being dereferenced.
    ASSERT_EQ(first.bitmap == nullptr, alone.bitmap == nullptr) << path;
    if (first.bitmap) {
      EXPECT_EQ(first.bitmap->BmpFileBytes(), alone.bitmap->BmpFileBytes()) << path;
    }
    ASSERT_EQ(first.true_colour == nullptr, alone.true_colour == nullptr) << path;
    if (first.true_colour) {
      EXPECT_EQ(first.true_colour->pixels, alone.true_colour->pixels) << path;
    }
  }
  // The entry that follows the cut texture gives it no pixels: they are index 0.
  const TTexturePicture cut_picture = OpenTexturePicture(paths.back(), grey);
  const TBitmap8& bitmap = *cut_picture.bitmap;
  // Pixel (11, 9) is byte 9 × 16 + 11 = 155, the last byte kept.
  EXPECT_EQ(bitmap.ScanLine(9)[11], static_cast<std::uint8_t>(11 + 3 * 9));
  // Byte 255 lies past the cut and reads as 0.
  EXPECT_EQ(bitmap.ScanLine(15)[15], 0);
  EXPECT_EQ(cut_picture.cut_short,
            "MAT file is cut short: the last 100 of the picture's 256 bytes are missing");
  // A header that claims far more than the file holds is refused as TMAT refuses it.
  Bytes claimed = fixture::PatternMat(2, 2);
  // Setting the high byte of the little-endian width 2 adds 0x2000, which gives 8194.
  claimed[76 + 40 + 1] = 0x20;  // the first texture 8194 pixels wide
  claimed[76 + 40 + 5] = 0x20;  // and high
  const std::string huge = dir.Write("huge.mat", claimed);
  // Both opening paths must refuse the file with the same message.
  const std::string message = fixture::ErrorMessage([&] { OpenTexturePicture(huge, grey); });
  EXPECT_EQ(fixture::ErrorMessage([&] {
              TWholeTexture whole = OpenWholeTexture(files, huge);
              FirstPicture(whole, grey);
            }),
            message);
  EXPECT_THAT(message, testing::StartsWith("MAT file is cut short"));
}

// What TMAT read of a 16-bit texture was noise: its rows taken as 8-bit.
TEST_F(TexturePictureTest, TheFirstPictureOfASixteenBitTextureIsInTrueColour) {
  // Both flags, covering the RGB565 and the ARGB1555 picture.
  for (const bool transparent : {false, true}) {
    const Bytes bytes = fixture::Material(SixteenBit(transparent));
    const std::string path = dir.Write("deep.mat", bytes);
    const TTexturePicture picture = OpenTexturePicture(path, DefaultPalette);
    EXPECT_EQ(picture.full_name, path);
    EXPECT_EQ(picture.bitmap, nullptr);
    ASSERT_NE(picture.true_colour, nullptr);
    EXPECT_EQ(picture.size.width, 8);
    EXPECT_EQ(picture.size.height, 4);
    EXPECT_EQ(picture.format, transparent ? TTextureFormat::kArgb1555 : TTextureFormat::kRgb565);
    // The expected pixels come from TMaterial's own true-colour reading of texture 0, cel 0.
    EXPECT_EQ(picture.true_colour->pixels, TMaterial(bytes).TrueColourPicture(0, 0).pixels);
  }
}

TEST_F(TexturePictureTest, TheFirstPictureOfAnEightBitTextureKnowsItsColourKey) {
  MatParts parts;
  parts.textures = {PatternTexture(0, 4, 4)};
  parts.textures[0].transparent = true;
  parts.textures[0].colour_key = 9;
  const TTexturePicture cut_out =
      OpenTexturePicture(dir.Write("a.mat", fixture::Material(parts)), DefaultPalette);
  EXPECT_EQ(cut_out.format, TTextureFormat::kIndexedTransparent);
  // The key 9 set on the texture comes back as the picture's transparent index; the plain texture
  // has none.
  EXPECT_EQ(cut_out.transparent_index, std::optional<std::uint8_t>(9));
  const TTexturePicture plain =
      OpenTexturePicture(dir.Write("b.mat", fixture::PatternMat(4, 4)), DefaultPalette);
  EXPECT_EQ(plain.format, TTextureFormat::kIndexed);
  EXPECT_EQ(plain.transparent_index, std::nullopt);
  const TTexturePicture colour =
      OpenTexturePicture(dir.Write("c.mat", fixture::ColourMat(3)), DefaultPalette);
  EXPECT_EQ(colour.format, TTextureFormat::kColour);
}

// A cel of a texture inside a container whose entry claims far more than the container holds: the
// reader takes what is there.
TEST_F(TexturePictureTest, ACelInsideAContainerIsReadAsFarAsTheContainerGoes) {
  MatParts parts;
  parts.textures = {PatternTexture(0, 4, 4), PatternTexture(1, 2, 2)};
  const Bytes mat = fixture::Material(parts);
  // The entry's size claims nearly 2^31 bytes, yet the read below yields exactly the material's
  // own bytes.
  const std::string gob = dir.Write(
      "res.gob", fixture::Gob2Raw("GOB ", 1, {{16 + 136, 0x7FFFFFF0, "mat\\two.mat"}}, mat));
  const TOpenedMaterial texture = ReadMaterial(OpenVirtualFile(gob + ">mat\\two.mat"));
  EXPECT_EQ(texture.full_name, gob + ">mat\\two.mat");
  EXPECT_EQ(texture.material->Bytes().size(), mat.size());
  TPalette grey{};
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<std::uint8_t>(i / 3);
  // The choice's first member picks the cel; picking 2 below, past the two cels, is refused.
  const TTexturePicture picture = CelPicture(texture, {1, 0}, grey);
  ASSERT_NE(picture.bitmap, nullptr);
  EXPECT_EQ(picture.size.width, 2);
  // Bitmap colour table entries take four bytes each; entry 200's first byte comes from the grey
  // palette given.
  EXPECT_EQ(picture.bitmap->ColourTable()[4 * 200], 200);  // coloured with the palette given
  EXPECT_EQ(fixture::ErrorMessage([&] {
              CelPicture(texture, {2, 0}, grey);
            }),
            "Cel 2 is out of range: the MAT holds 2 cels");
}

// A colormap starts with "CMP " and holds at least its palette: anything else gives no colours,
// and says so by the name it was asked for.
TEST_F(TexturePictureTest, OnlyAColormapGivesPictureColours) {
  // A 64-byte header and a 768-byte palette is the least a colormap holds; byte 64 + 3 is entry
  // 1's red.
  Bytes least(64 + 768, 0);
  std::copy_n("CMP ", 4, least.begin());
  least[64 + 3] = 7;  // entry 1's red
  Bytes no_magic = least;
  no_magic[0] = 'X';
  // One byte short of a full palette, so it is refused both as a file and as a container entry.
  const Bytes cut(least.begin(), least.end() - 1);
  const std::string gob = dir.Write(
      "res.gob", fixture::Gob2({{"misc\\cmp\\least.cmp", least}, {"misc\\cmp\\cut.cmp", cut}}));
  const std::string refused[] = {dir.Write("no_magic.cmp", no_magic), dir.Write("cut.cmp", cut),
                                 dir.Write("empty.cmp", Bytes{}),
                                 dir.Write("wall.mat", fixture::PatternMat(4, 4)),
                                 gob + ">misc\\cmp\\cut.cmp"};
  // A file refused for its contents has readable false and not_a_colormap true, and it falls back
  // to DefaultPalette.
  for (const std::string& name : refused) {
    const TPictureColours colours = ReadPictureColours(files, name);
    EXPECT_FALSE(colours.readable) << name;
    EXPECT_TRUE(colours.not_a_colormap) << name;
    EXPECT_EQ(colours.problem, name + " is not a colormap");
    EXPECT_EQ(colours.palette, DefaultPalette) << name;
  }
  for (const std::string& name : {dir.Write("least.cmp", least), gob + ">misc\\cmp\\least.cmp"}) {
    const TPictureColours colours = ReadPictureColours(files, name);
    EXPECT_TRUE(colours.readable) << name;
    EXPECT_EQ(colours.palette[3], 7) << name;
  }
  // A missing file is unreadable but is not called "not a colormap"; its problem is "File not
  // found".
  const TPictureColours missing = ReadPictureColours(files, dir / "gone.cmp");
  EXPECT_FALSE(missing.readable);
  EXPECT_FALSE(missing.not_a_colormap);
  EXPECT_EQ(missing.problem, "File not found");
}

TEST_F(TexturePictureTest, SavingATexturesPictureKeepsItsTransparencyWhereTheFormatCan) {
  const std::string path = dir.Write("deep.mat", fixture::Material(SixteenBit(true)));
  const TTexturePicture picture = OpenTexturePicture(path, DefaultPalette, {0, 1});
  SavePicture(picture, dir / "deep.png");
  // The transparent ARGB1555 picture is saved as a PNG with alpha; the file name's extension picks
  // PNG.
  EXPECT_EQ(fixture::ReadFileBytes(dir / "deep.png"), CompressPng(*picture.true_colour, true));
  // An upper-case extension with the kind given explicitly writes the same bytes.
  SavePicture(picture, dir / "deep.PNG", TPictureKind::kPng);
  EXPECT_EQ(fixture::ReadFileBytes(dir / "deep.PNG"), CompressPng(*picture.true_colour, true));
  const TTexturePicture opaque = OpenTexturePicture(
      dir.Write("flat.mat", fixture::Material(SixteenBit(false))), DefaultPalette, {1, 0});
  SavePicture(opaque, dir / "flat.png");
  // The opaque RGB565 picture is saved without alpha.
  EXPECT_EQ(fixture::ReadFileBytes(dir / "flat.png"), CompressPng(*opaque.true_colour, false));
  // An extension that names no known picture kind is refused with the full path in the message.
  EXPECT_EQ(fixture::ErrorMessage([&] { SavePicture(opaque, dir / "flat.gif"); }),
            "Not a picture file name: " + dir / "flat.gif");
}

}  // namespace
