#include "imaging/texture_picture.h"

#include <gtest/gtest.h>

#include "imaging/picture_export.h"
#include "imaging/png_writer.h"
#include "testing/clean_state.h"
#include "testing/fixtures.h"
#include "vfs/virtual_file.h"

namespace {

using fixture::Bytes;
using fixture::MatParts;
using fixture::PatternTexture;

MatParts SixteenBit(bool transparent) {
  MatParts parts;
  parts.bits = 16;
  parts.textures = {PatternTexture(0, 8, 4, 2, 16), PatternTexture(1, 2, 2, 1, 16)};
  parts.textures[0].transparent = transparent;
  return parts;
}

class TexturePictureTest : public testing::Test {
 protected:
  void SetUp() override { fixture::ResetGlobalState(); }
  void TearDown() override { fixture::ResetGlobalState(); }
  fixture::TempDir dir;
};

// What TMAT read of a 16-bit texture was noise: its rows taken as 8-bit.
TEST_F(TexturePictureTest, TheFirstPictureOfASixteenBitTextureIsInTrueColour) {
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
  const std::string gob = dir.Write(
      "res.gob", fixture::Gob2Raw("GOB ", 1, {{16 + 136, 0x7FFFFFF0, "mat\\two.mat"}}, mat));
  const TOpenedMaterial texture = ReadMaterial(OpenVirtualFile(gob + ">mat\\two.mat"));
  EXPECT_EQ(texture.full_name, gob + ">mat\\two.mat");
  EXPECT_EQ(texture.material->Bytes().size(), mat.size());
  TPalette grey{};
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<std::uint8_t>(i / 3);
  const TTexturePicture picture = CelPicture(texture, {1, 0}, grey);
  ASSERT_NE(picture.bitmap, nullptr);
  EXPECT_EQ(picture.size.width, 2);
  EXPECT_EQ(picture.bitmap->ColourTable()[4 * 200], 200);  // coloured with the palette given
  EXPECT_EQ(fixture::ErrorMessage([&] {
              CelPicture(texture, {2, 0}, grey);
            }),
            "Cel 2 is out of range: the MAT holds 2 cels");
}

TEST_F(TexturePictureTest, SavingATexturesPictureKeepsItsTransparencyWhereTheFormatCan) {
  const std::string path = dir.Write("deep.mat", fixture::Material(SixteenBit(true)));
  const TTexturePicture picture = OpenTexturePicture(path, DefaultPalette, {0, 1});
  SavePicture(picture, dir / "deep.png");
  EXPECT_EQ(fixture::ReadFileBytes(dir / "deep.png"), CompressPng(*picture.true_colour, true));
  SavePicture(picture, dir / "deep.PNG", TPictureKind::kPng);
  EXPECT_EQ(fixture::ReadFileBytes(dir / "deep.PNG"), CompressPng(*picture.true_colour, true));
  const TTexturePicture opaque = OpenTexturePicture(
      dir.Write("flat.mat", fixture::Material(SixteenBit(false))), DefaultPalette, {1, 0});
  SavePicture(opaque, dir / "flat.png");
  EXPECT_EQ(fixture::ReadFileBytes(dir / "flat.png"), CompressPng(*opaque.true_colour, false));
  EXPECT_EQ(fixture::ErrorMessage([&] { SavePicture(opaque, dir / "flat.gif"); }),
            "Not a picture file name: " + dir / "flat.gif");
}

}  // namespace
