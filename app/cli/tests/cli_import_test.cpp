// import: pictures back into textures, the round trip through export, and every refusal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/cli/tests/cli_runner.h"
#include "imaging/palette.h"
#include "platform/byte_order.h"
#include "testing/fixtures.h"

namespace {

using fixture::Bytes;
using testing::HasSubstr;

// Every palette index once, row after row: duplicates of the built-in palette (white at 16 and
// 255, magenta from 192 to 254) included.
Bytes AllIndices() {
  Bytes pixels(256);
  for (int i = 0; i < 256; ++i) pixels[i] = static_cast<std::uint8_t>(i);
  return pixels;
}

// A colormap whose full-light row sends every index to another one, so that the exported palette
// holds each colour several times.
Bytes ShuffledColormap() {
  TPalette palette;
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(i * 29 % 256);
  std::array<std::uint8_t, 256> light;
  for (int i = 0; i < 256; ++i) light[i] = static_cast<std::uint8_t>(i * 7 % 200);
  return fixture::Colormap(palette, light);
}

fixture::MatFields Fields(const std::string& mat) {
  return fixture::ReadMatFields(fixture::ReadFileBytes(mat));
}

TEST(CliImportTest, ExportThenImportGivesBackTheTexturesPixels) {
  fixture::TempDir dir;
  const std::string mat = dir.Write("all.mat", fixture::TextureMat(16, 16, AllIndices()));
  const std::string cmp = dir.Write("shuffled.cmp", ShuffledColormap());
  for (const std::string extension : {".png", ".bmp"}) {
    for (const bool colormap : {false, true}) {
      const std::string what = extension + (colormap ? " with a colormap" : "");
      std::vector<std::string> options;
      if (colormap) options = {"--colormap", cmp};
      const std::string picture = dir / ("all" + extension);
      std::vector<std::string> args = {"export"};
      args.insert(args.end(), options.begin(), options.end());
      args.insert(args.end(), {mat, picture});
      ASSERT_EQ(RunCliWith(args).status, 0) << what;

      args = {"import"};
      args.insert(args.end(), options.begin(), options.end());
      args.insert(args.end(), {picture, dir / "back.mat"});
      const CliResult r = RunCliWith(args);
      ASSERT_EQ(r.status, 0) << what << ": " << r.err;
      EXPECT_EQ(r.err, "") << what;
      const fixture::MatFields back = Fields(dir / "back.mat");
      ASSERT_EQ(back.blocks.size(), 1u);
      EXPECT_EQ(back.blocks[0].levels[0], AllIndices()) << what;
      EXPECT_EQ(back.blocks[0].transparent, 0u) << what;

      // And exporting the result gives the same picture, byte for byte.
      args = {"export"};
      args.insert(args.end(), options.begin(), options.end());
      args.insert(args.end(), {dir / "back.mat", dir / ("again" + extension)});
      ASSERT_EQ(RunCliWith(args).status, 0) << what;
      EXPECT_EQ(fixture::ReadFileBytes(dir / ("again" + extension)),
                fixture::ReadFileBytes(picture))
          << what;
    }
  }
}

TEST(CliImportTest, EveryPictureBecomesACelThatTheReadersShow) {
  fixture::TempDir dir;
  // 8 × 4 grey ramp, a 4 × 4 picture of white and black.
  fixture::PngPicture ramp{8, 4, 0, 8};
  for (int i = 0; i < 32; ++i) ramp.samples.push_back(static_cast<std::uint16_t>(i * 8));
  const std::string first = dir.Write("ramp.png", fixture::Png(ramp));
  Bytes rows;
  for (int i = 0; i < 16; ++i) rows.insert(rows.end(), 3, i % 2 ? 255 : 0);
  const std::string second =
      dir.Write("check.bmp", fixture::Bmp({4, 4, 24, 40, 0, {}, 0, {}, rows}));

  const CliResult r = RunCliWith({"import", "--mips", "2", first, second, dir / "two.mat"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Warning: " + dir / "two.mat" + ": cels of different sizes (" + first +
                       " 8 x 4, " + second +
                       " 4 x 4); sprites stretch every cel over the same quad\n");
  const fixture::MatFields mat = Fields(dir / "two.mat");
  EXPECT_EQ(mat.header[2], 2u);
  EXPECT_EQ(mat.header[3], 2u);
  EXPECT_EQ(mat.records[1][9], 1u);
  ASSERT_EQ(mat.blocks.size(), 2u);
  EXPECT_EQ(mat.blocks[0].width, 8u);
  EXPECT_EQ(mat.blocks[0].mips, 2u);
  EXPECT_EQ(mat.blocks[1].width, 4u);
  // The built-in palette's black is 0, its first white 16.
  EXPECT_EQ(mat.blocks[1].levels[0],
            Bytes({0, 16, 0, 16, 0, 16, 0, 16, 0, 16, 0, 16, 0, 16, 0, 16}));

  const CliResult info = RunCliWith({"info", dir / "two.mat"});
  EXPECT_EQ(info.out, dir / "two.mat" + ": texture, 8 x 4 pixels\n");
}

TEST(CliImportTest, SixteenBitTextures) {
  fixture::TempDir dir;
  const std::string picture =
      dir.Write("a.png", fixture::Png({2, 1, 6, 8, {255, 0, 0, 255, 0, 255, 0, 10}}));
  struct Case {
    std::string format;
    std::uint32_t colour_mode, transparent;
    Bytes pixels;
  };
  for (const Case& c : std::vector<Case>{{"rgb565", 1, 0, {0x00, 0xF8, 0xE0, 0x07}},
                                         {"argb1555", 2, 1, {0x00, 0xFC, 0xE0, 0x03}}}) {
    const CliResult r = RunCliWith({"import", "--format", c.format, picture, dir / "a.mat"});
    ASSERT_EQ(r.status, 0) << r.err;
    const fixture::MatFields mat = Fields(dir / "a.mat");
    EXPECT_EQ(mat.header[4], c.colour_mode) << c.format;
    EXPECT_EQ(mat.header[5], 16u) << c.format;
    EXPECT_EQ(mat.blocks[0].transparent, c.transparent) << c.format;
    EXPECT_EQ(mat.blocks[0].levels[0], c.pixels) << c.format;
  }
}

TEST(CliImportTest, ASeeThroughPixelOrTheOptionMakesIndexZeroTheKey) {
  fixture::TempDir dir;
  const std::string opaque =
      dir.Write("o.png", fixture::Png({2, 1, 2, 8, {0, 0, 0, 255, 255, 255}}));
  const std::string cut =
      dir.Write("c.png", fixture::Png({2, 1, 6, 8, {0, 0, 0, 255, 9, 9, 9, 0}}));
  // The built-in palette's black after index 0: the end of its grey ramp.
  std::uint8_t black = 1;
  while (DefaultPalette[3 * black] + DefaultPalette[3 * black + 1] + DefaultPalette[3 * black + 2])
    ++black;
  struct Case {
    std::vector<std::string> args;
    std::uint32_t transparent;
    Bytes pixels;
  };
  for (const Case& c : std::vector<Case>{
           {{opaque}, 0, {0, 16}},
           {{"--transparent", opaque}, 1, {black, 16}},
           {{cut}, 1, {black, 0}},
       }) {
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(dir / "t.mat");
    const CliResult r = RunCliWith(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const fixture::MatFields mat = Fields(dir / "t.mat");
    EXPECT_EQ(mat.blocks[0].transparent, c.transparent) << testing::PrintToString(c.args);
    EXPECT_EQ(mat.blocks[0].colour_key, 0u);
    EXPECT_EQ(mat.blocks[0].levels[0], c.pixels) << testing::PrintToString(c.args);
  }
}

TEST(CliImportTest, EveryRefusalNamesTheFileAndWritesNothing) {
  fixture::TempDir dir;
  const std::string good = dir.Write("good.png", fixture::Png({2, 2, 0, 8, {1, 2, 3, 4}}));
  const std::string odd =
      dir.Write("odd.png", fixture::Png({6, 3, 0, 8, std::vector<std::uint16_t>(18)}));
  const std::string bmp_as_png =
      dir.Write("fake.png", fixture::Bmp({1, 1, 24, 40, 0, {}, 0, {}, {1, 2, 3}}));
  const std::string rle =
      dir.Write("rle.bmp", fixture::Bmp({1, 1, 8, 40, 1, {0, 0, 0, 0}, 1, {}, {0}}));
  const std::string bits16 =
      dir.Write("hi.bmp", fixture::Bmp({1, 1, 16, 40, 0, {}, 0, {}, {1, 2}}));
  Bytes cut_png = fixture::Png({2, 2, 0, 8, {1, 2, 3, 4}});
  cut_png.resize(cut_png.size() - 20);
  const std::string cut = dir.Write("cut.png", cut_png);
  const std::string gif = dir.Write("a.gif", std::string("GIF89a"));
  std::filesystem::create_directory(dir / "folder.png");
  const std::string out = dir / "out.mat";

  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  for (const Case& c : std::vector<Case>{
           {{dir / "absent.png"}, dir / "absent.png: File not found\n"},
           {{gif}, gif + ": Not a PNG or BMP picture\n"},
           {{bmp_as_png}, bmp_as_png + ": Not a PNG file\n"},
           {{rle}, rle + ": Compressed BMP pictures are not read\n"},
           {{bits16},
            bits16 + ": BMP pictures of 16 bits per pixel are not read (8, 24 and 32 are)\n"},
           {{cut}, cut + ": PNG error: file is cut short\n"},
           {{"--mips", "2", good, odd},
            odd + ": Sides of 6 x 3 pixels do not halve evenly for 2 mip levels\n"},
           // Every picture that fails is named, not only the first.
           {{gif, good, rle},
            gif + ": Not a PNG or BMP picture\n" + rle +
                ": Compressed BMP pictures are not read\n"},
           {{"--colormap", dir / "absent.cmp", good},
            dir / "absent.cmp: Cannot read the colormap\n"},
       }) {
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(out);
    const CliResult r = RunCliWith(args);
    EXPECT_EQ(r.status, 1) << testing::PrintToString(c.args);
    EXPECT_EQ(r.err, c.err) << testing::PrintToString(c.args);
    EXPECT_FALSE(std::filesystem::exists(out)) << testing::PrintToString(c.args);
  }

  // A folder is no picture; an existing OUT stays as it was.
  dir.Write("out.mat", std::string("old"));
  const CliResult r = RunCliWith({"import", good, dir / "folder.png", out});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr(dir / "folder.png: "));
  EXPECT_EQ(fixture::ReadFileBytes(out), fixture::BytesOf("old"));

  const CliResult unwritable = RunCliWith({"import", good, dir / "no/such/out.mat"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err,
            dir / "no/such/out.mat: Cannot create file " + dir / "no/such/out.mat\n");
}

TEST(CliImportTest, WrongUsage) {
  fixture::TempDir dir;
  const std::string good = dir.Write("good.png", fixture::Png({2, 2, 0, 8, {1, 2, 3, 4}}));
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"import"},
           {"import", good},
           {"import", good, dir / "out.png"},
           {"import", "--mips", "5", good, dir / "out.mat"},
           {"import", "--mips", "0", good, dir / "out.mat"},
           {"import", "--format", "rgb888", good, dir / "out.mat"},
           {"import", "--format", "rgb565", "--dither", good, dir / "out.mat"},
           {"import", "--format", "rgb565", "--colormap", "a.cmp", good, dir / "out.mat"},
           {"import", "--format", "rgb565", "--transparent", good, dir / "out.mat"},
       }) {
    const CliResult r = RunCliWith(args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
    EXPECT_THAT(r.err, HasSubstr("tallowmere-cli: ")) << testing::PrintToString(args);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.mat"));
  }
  // Options may follow the names.
  const CliResult r = RunCliWith({"import", good, dir / "out.mat", "--mips", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Fields(dir / "out.mat").blocks[0].mips, 2u);
}

TEST(CliImportTest, WarningsDoNotStopTheTexture) {
  fixture::TempDir dir;
  const std::string three = dir.Write("three.png", fixture::Png({3, 1, 0, 8, {0, 0, 0}}));
  std::vector<std::string> args = {"import"};
  for (int i = 0; i < 17; ++i) args.push_back(three);
  args.push_back(dir / "many.mat");
  const CliResult r = RunCliWith(args);
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.err, HasSubstr("Warning: " + three +
                               ": sides of 3 x 1 pixels; the games want powers of two\n"));
  EXPECT_THAT(r.err,
              HasSubstr("Warning: " + dir / "many.mat" + ": 17 cels; the games hold at most 16\n"));
  EXPECT_EQ(Fields(dir / "many.mat").blocks.size(), 17u);
}

}  // namespace
