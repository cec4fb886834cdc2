// Whole textures in the companion: cels, mip levels, transparency and 16-bit textures in info,
// export and convert.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/cli/tests/cli_runner.h"
#include "imaging/bmp24_writer.h"
#include "imaging/jpeg_writer.h"
#include "imaging/material.h"
#include "imaging/palette.h"
#include "imaging/png_writer.h"
#include "platform/byte_order.h"
#include "testing/fixtures.h"

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::MatParts;
using fixture::PatternTexture;
using testing::HasSubstr;

// Two cels of their own sizes, the first with three mip levels.
MatParts Switch() {
  MatParts parts;
  // The info test expects 16 x 8 with 3 mips and 4 x 4 with 1, so the third size argument here
  // counts mip levels and a texture built without it has one.
  parts.textures = {PatternTexture(0, 16, 8, 3), PatternTexture(1, 4, 4)};
  return parts;
}

// One 16-bit cel of 4 x 2 pixels with two mip levels; the masks test passes the 5551 layout to
// draw a warning, while the true-colour export test passes empty masks and expects no warning at
// all.
MatParts SixteenBit(bool transparent, fixture::MatMasks masks = fixture::kMasks565) {
  MatParts parts;
  parts.bits = 16;
  parts.masks = masks;
  parts.textures = {PatternTexture(0, 4, 2, 2, 16)};
  parts.textures[0].transparent = transparent;
  return parts;
}

MatParts Transparent() {
  MatParts parts;
  parts.textures = {PatternTexture(0, 6, 4)};
  parts.textures[0].transparent = true;
  // The PNG test passes this same 5 to CompressPng, so the exported PNG marks exactly this palette
  // index as transparent.
  parts.textures[0].colour_key = 5;
  return parts;
}

// Drops the last lost bytes so a MAT ends inside a texture; lost must not exceed the size, or the
// subtraction wraps around.
Bytes Cut(Bytes bytes, std::size_t lost) {
  bytes.resize(bytes.size() - lost);
  return bytes;
}

// Each MAT is checked twice, as a one-line text answer and as JSON, where only the tail is
// compared; an empty json entry means the output ends right after a string value with no cel
// fields.
TEST(CliCelsTest, InfoTellsCelsBitsAndTextureBlocks) {
  fixture::TempDir dir;
  MatParts colours;
  colours.type = 0;
  // A type 0 MAT with two cels reads as colour, 64 x 64, and its JSON lists no textures.
  colours.cels = {3, 4};
  const struct {
    const char* name;
    Bytes mat;
    const char* text;  // after "NAME: "
    const char* json;  // after the JKU sizes
  } cases[] = {
      {"plain.mat", fixture::PatternMat(8, 4), "texture, 8 x 4 pixels", ""},
      {"switch.mat", fixture::Material(Switch()), "texture, 16 x 8 pixels, 2 cels",
       R"(, "bits": 8, "cels": 2, "textures": [{"width": 16, "height": 8, "mips": 3, )"
       R"("transparent": false}, {"width": 4, "height": 4, "mips": 1, "transparent": false}])"},
      {"565.mat", fixture::Material(SixteenBit(false)), "texture, 4 x 2 pixels, 16-bit",
       R"(, "bits": 16, "cels": 1, "textures": [{"width": 4, "height": 2, "mips": 2, )"
       R"("transparent": false}])"},
      {"cutout.mat", fixture::Material(Transparent()), "texture, 6 x 4 pixels",
       R"(, "bits": 8, "cels": 1, "textures": [{"width": 6, "height": 4, "mips": 1, )"
       R"("transparent": true}])"},
      {"colours.mat", fixture::Material(colours), "colour, 64 x 64 pixels, 2 cels",
       R"(, "bits": 8, "cels": 2, "textures": [])"},
      {"colour.mat", fixture::ColourMat(3), "colour, 64 x 64 pixels", ""},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Write(c.name, c.mat);
    CliResult r = RunCliWith({"info", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, path + ": " + c.text + "\n");
    r = RunCliWith({"info", "--json", path});
    EXPECT_EQ(r.status, 0) << r.err;
    // The leading quote closes the string value that precedes the cel fields, so the expected text
    // pins down where those fields begin.
    EXPECT_THAT(r.out, testing::EndsWith(std::string("\"") + c.json + "}\n")) << c.name;
  }
}

// The CLI must write byte for byte what TMaterial renders with DefaultPalette; the first case
// shows that cel and mip default to 0.
TEST(CliCelsTest, ExportSavesTheChosenCelAtTheChosenLevel) {
  fixture::TempDir dir;
  const std::string mat = dir.Write("switch.mat", fixture::Material(Switch()));
  const TMaterial material(fixture::Material(Switch()));
  const struct {
    std::vector<std::string> options;
    int cel, mip;
  } cases[] = {
      {{}, 0, 0},
      {{"--cel", "1"}, 1, 0},
      {{"--mip", "2"}, 0, 2},
      {{"--cel", "0", "--mip", "1"}, 0, 1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"export"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // Every case writes the same cel.bmp, and each comparison is made before the next run
    // overwrites it.
    args.insert(args.end(), {mat, dir / "cel.bmp"});
    const CliResult r = RunCliWith(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fixture::ReadFileBytes(dir / "cel.bmp"),
              material.IndexedPicture(c.cel, c.mip, DefaultPalette)->BmpFileBytes())
        << c.cel << "/" << c.mip;
  }
}

// Negative and too-large indexes get the same message, the count is singular or plural to match (1
// mip level, 3 mip levels), and no case may leave out.png behind.
TEST(CliCelsTest, AnIndexOutOfRangeSaysHowManyThereAreAndWritesNothing) {
  fixture::TempDir dir;
  const std::string mat = dir.Write("switch.mat", fixture::Material(Switch()));
  // Cutting one byte leaves texture 0 whole and breaks only texture 1, which the final export of
  // cel 0 relies on.
  const std::string cut = dir.Write("cut.mat", Cut(fixture::Material(Switch()), 1));
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--cel", "2", mat}, mat + ": Cel 2 is out of range: the MAT holds 2 cels\n"},
      {{"--cel", "-1", mat}, mat + ": Cel -1 is out of range: the MAT holds 2 cels\n"},
      {{"--cel", "1", "--mip", "1", mat},
       mat + ": Mip level 1 is out of range: cel 1 holds 1 mip level\n"},
      {{"--mip", "3", mat}, mat + ": Mip level 3 is out of range: cel 0 holds 3 mip levels\n"},
      {{"--cel", "1", cut}, cut + ": MAT file is cut short: the file ends inside texture 1\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"export"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(dir / "out.png");
    const CliResult r = RunCliWith(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(fs::exists(dir / "out.png"));
  }
  // The cut file's first cel is whole.
  EXPECT_EQ(RunCliWith({"export", "--cel", "0", cut, dir / "out.png"}).status, 0);
}

// The default cel and an explicit --cel 0 must give the same PNG.
TEST(CliCelsTest, ATransparentTexturesPngMarksItsColourKey) {
  fixture::TempDir dir;
  const std::string mat = dir.Write("cutout.mat", fixture::Material(Transparent()));
  const TMaterial material(fixture::Material(Transparent()));
  const auto bitmap = material.IndexedPicture(0, 0, DefaultPalette);
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"--cel", "0"}}) {
    std::vector<std::string> args = {"export"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {mat, dir / "cutout.png"});
    ASSERT_EQ(RunCliWith(args).status, 0);
    EXPECT_EQ(fixture::ReadFileBytes(dir / "cutout.png"), CompressPng(*bitmap, 5));
  }
  // BMP and JPEG carry no transparency: the texture's own picture.
  ASSERT_EQ(RunCliWith({"export", mat, dir / "cutout.bmp"}).status, 0);
  EXPECT_EQ(fixture::ReadFileBytes(dir / "cutout.bmp"), bitmap->BmpFileBytes());
}

// For both transparency flags and mips 0 and 1, PNG, BMP and JPEG output must match the library
// encoders applied to TrueColourPicture, and stderr must stay empty.
TEST(CliCelsTest, SixteenBitTexturesExportInTrueColour) {
  fixture::TempDir dir;
  for (const bool transparent : {false, true}) {
    const Bytes bytes = fixture::Material(SixteenBit(transparent, {}));
    const std::string mat = dir.Write("deep.mat", bytes);
    const TMaterial material(bytes);
    for (const int mip : {0, 1}) {
      const TRgbaImage image = material.TrueColourPicture(0, mip);
      std::vector<std::string> choice;
      // Mip 0 passes no option, so the default level is tested as well as the explicit one.
      if (mip > 0) choice = {"--mip", std::to_string(mip)};
      const struct {
        const char* out;
        Bytes expected;
      } outputs[] = {
          {"deep.png", CompressPng(image, transparent)},
          {"deep.bmp", Bmp24FileBytes(image)},
          {"deep.jpg", CompressJpeg(image)},
      };
      for (const auto& o : outputs) {
        std::vector<std::string> args = {"export"};
        args.insert(args.end(), choice.begin(), choice.end());
        args.insert(args.end(), {mat, dir / o.out});
        const CliResult r = RunCliWith(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(fixture::ReadFileBytes(dir / o.out), o.expected)
            << o.out << " transparent " << transparent << " mip " << mip;
      }
    }
  }
}

// Mismatched masks only warn: the status stays 0 and the PNG is still written.
TEST(CliCelsTest, MasksThatDisagreeAreNamedAsAWarning) {
  fixture::TempDir dir;
  const std::string mat =
      dir.Write("odd.mat", fixture::Material(SixteenBit(true, fixture::kMasks5551)));
  const CliResult r = RunCliWith({"export", mat, dir / "odd.png"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, mat +
                       ": Warning: The header's colour masks describe another 16-bit layout; "
                       "decoded as the games do\n");
  EXPECT_TRUE(fs::exists(dir / "odd.png"));
}

// With --all-cels each cel gets a _N suffix and subdirectories of the source are mirrored, as
// out/mat shows.
TEST(CliCelsTest, ConvertWritesEveryCelWhenAsked) {
  fixture::TempDir dir;
  dir.Write("src/mat/switch.mat", fixture::Material(Switch()));
  dir.Write("src/one.mat", fixture::PatternMat(4, 4));
  MatParts three = Switch();
  three.textures.push_back(PatternTexture(2, 8, 8));
  // The error names texture 2, so cutting 10 bytes lands inside the third, 8 x 8 texture; cels 0
  // and 1 are still written, and the status becomes 1.
  dir.Write("src/cut.mat", Cut(fixture::Material(three), 10));
  dir.Write("src/deep.mat", fixture::Material(SixteenBit(false)));

  CliResult r = RunCliWith({"convert", "--all-cels", "--format", "bmp", dir / "src", dir / "out"});
  EXPECT_EQ(r.status, 1);
  std::vector<std::string> files = fixture::FilesIn(dir / "out");
  EXPECT_EQ(files,
            (std::vector<std::string>{"cut_0.bmp", "cut_1.bmp", "deep_0.bmp", "mat", "one_0.bmp"}));
  EXPECT_EQ(fixture::FilesIn(dir / "out/mat"),
            (std::vector<std::string>{"switch_0.bmp", "switch_1.bmp"}));
  EXPECT_EQ(r.err, "cut.mat: cel 2: MAT file is cut short: the file ends inside texture 2\n");
  // Four MAT files go in and cut.mat is the only one that fails, which matches the summary of 3 of
  // 4.
  EXPECT_THAT(r.out, HasSubstr("3 of 4 textures converted"));
  const TMaterial material(fixture::Material(Switch()));
  EXPECT_EQ(fixture::ReadFileBytes(dir / "out/mat/switch_1.bmp"),
            material.IndexedPicture(1, 0, DefaultPalette)->BmpFileBytes());
  EXPECT_EQ(
      fixture::ReadFileBytes(dir / "out/deep_0.bmp"),
      Bmp24FileBytes(TMaterial(fixture::Material(SixteenBit(false))).TrueColourPicture(0, 0)));

  // Without the option, the first picture of each, as export writes it.
  r = RunCliWith({"convert", "--format", "bmp", dir / "src", dir / "first"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fixture::FilesIn(dir / "first"),
            (std::vector<std::string>{"cut.bmp", "deep.bmp", "mat", "one.bmp"}));
  EXPECT_EQ(fixture::ReadFileBytes(dir / "first/mat/switch.bmp"),
            material.IndexedPicture(0, 0, DefaultPalette)->BmpFileBytes());
}

// A header that names far more cels than the file holds gives one message for all of them.
TEST(CliCelsTest, ConvertNamesTheMissingCelsOnce) {
  fixture::TempDir dir;
  MatParts many;
  many.type = 0;
  many.cels = {1, 2};
  // Only two cel records exist although the header claims a million, so cels 2 to 999999 are
  // reported in a single line rather than once each.
  many.record_count = 1000000;
  dir.Write("src/many.mat", fixture::Material(many));
  // No --format is given, so the files that are written come out as PNG.
  const CliResult r = RunCliWith({"convert", "--all-cels", dir / "src", dir / "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(fixture::FilesIn(dir / "out"), (std::vector<std::string>{"many_0.png", "many_1.png"}));
  EXPECT_EQ(r.err,
            "many.mat: cels 2 to 999999: MAT file is cut short: it holds the records of 2 of its "
            "1000000 cels\n");
}

TEST(CliCelsTest, ASpriteIsSizedFromTheFirstCel) {
  fixture::TempDir dir;
  MatParts parts;
  // The second cel is larger, so a sprite sized from it would differ.
  parts.textures = {PatternTexture(0, 64, 32), PatternTexture(1, 128, 128)};
  const std::string mat = dir.Write("switch.mat", fixture::Material(parts));
  const CliResult r = RunCliWith({"sprite", mat, dir / "switch.spr"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Bytes sprite = fixture::ReadFileBytes(dir / "switch.spr");
  // The two numbers stand in the ratio 64 to 32, the first cel's width and height, and the spacing
  // is matched exactly.
  EXPECT_THAT(std::string(sprite.begin(), sprite.end()), HasSubstr("switch.mat  0  0.20     0.10"));
}

}  // namespace
