// import: pictures back into textures, the round trip through export, and every refusal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/cli/tests/cli_runner.h"
#include "app/settings/container_settings.h"
#include "imaging/palette.h"
#include "platform/byte_order.h"
#include "platform/qt/registry_key.h"
#include "testing/fixtures.h"
#include "testing/temp_settings_store.h"

namespace {

using fixture::Bytes;
using testing::HasSubstr;

// Every palette index once, row after row: duplicates of the built-in palette (white at 16 and
// 255, magenta from 192 to 254) included.
Bytes AllIndices() {
  // 256 bytes, 0 to 255 in order, which fill a 16 × 16 cel.
  Bytes pixels(256);
  for (int i = 0; i < 256; ++i) pixels[i] = static_cast<std::uint8_t>(i);
  return pixels;
}

// A colormap whose full-light row sends every index to another one, so that the exported palette
// holds each colour several times.
Bytes ShuffledColormap() {
  // The palette bytes run i*29 mod 256. The full-light row sends index i to i*7 mod 200, for
  // example 29 to 3 (203 mod 200), so only 200 targets exist and several indices share each one.
  TPalette palette;
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(i * 29 % 256);
  std::array<std::uint8_t, 256> light;
  for (int i = 0; i < 256; ++i) light[i] = static_cast<std::uint8_t>(i * 7 % 200);
  return fixture::Colormap(palette, light);
}

// The indices of an 8-bit BMP that export wrote, top row first.
Bytes BmpIndices(const std::string& path) {
  const Bytes bmp = fixture::ReadFileBytes(path);
  const auto width = GetLE32(&bmp[18]), height = GetLE32(&bmp[22]);
  const std::size_t row_size = (width + 3) / 4 * 4;
  Bytes indices;
  for (std::uint32_t y = 0; y < height; ++y) {
    const auto row = bmp.begin() + GetLE32(&bmp[10]) + (height - 1 - y) * row_size;
    indices.insert(indices.end(), row, row + width);
  }
  return indices;
}

// Reads the texture file that import wrote and splits it into header, records and pixel blocks for
// checks.
fixture::MatFields Fields(const std::string& mat) {
  return fixture::ReadMatFields(fixture::ReadFileBytes(mat));
}

// Runs one command, prefixed with the colormap options of a case.
CliResult RunCommand(const std::string& command, const std::vector<std::string>& options,
                     const std::vector<std::string>& names) {
  std::vector<std::string> args = {command};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), names.begin(), names.end());
  return RunCliWith(args);
}

TEST(CliImportTest, ExportThenImportGivesBackEveryCelsPixels) {
  fixture::TempDir dir;
  // Three cels of different sizes, the first of every palette index, the last transparent.
  fixture::MatParts parts;
  // Cel 0 holds every palette index. Cels 1 and 2 are patterns of other sizes, so the round trip
  // covers varying sizes.
  parts.textures = {fixture::MatTexture{16, 16, 1, false, 0, AllIndices()},
                    fixture::PatternTexture(1, 8, 4), fixture::PatternTexture(2, 4, 4)};
  parts.textures[2].transparent = true;
  const std::string mat = dir.Write("three.mat", fixture::Material(parts));
  const std::string cmp = dir.Write("shuffled.cmp", ShuffledColormap());
  // Four runs: PNG and BMP, each with and without the shuffled colormap.
  for (const std::string extension : {".png", ".bmp"}) {
    for (const bool colormap : {false, true}) {
      const std::string what = extension + (colormap ? " with a colormap" : "");
      std::vector<std::string> options;
      if (colormap) options = {"--colormap", cmp};
      std::vector<std::string> pictures;
      for (int cel = 0; cel < 3; ++cel) {
        // Each cel is exported to its own picture, and these become the inputs for import.
        pictures.push_back(dir / ("cel" + std::to_string(cel) + extension));
        ASSERT_EQ(
            RunCommand("export", options, {"--cel", std::to_string(cel), mat, pictures.back()})
                .status,
            0)
            << what;
      }
      std::vector<std::string> names = pictures;
      names.push_back(dir / "back.mat");
      const CliResult r = RunCommand("import", options, names);
      ASSERT_EQ(r.status, 0) << what << ": " << r.err;
      // The warning names only the first pair of pictures whose sizes differ, cel 0 at 16 x 16 and
      // cel 1 at 8 x 4. It is a warning, not a failure, since the status above is 0.
      EXPECT_EQ(r.err, dir / "back.mat: Warning: cels of different sizes (" + pictures[0] +
                           " 16 x 16, " + pictures[1] +
                           " 8 x 4); sprites stretch every cel over the same quad\n")
          << what;

      const fixture::MatFields back = Fields(dir / "back.mat");
      ASSERT_EQ(back.blocks.size(), 3u);
      for (int cel = 0; cel < 3; ++cel) {
        // The indices come back exactly, even with the shuffled colormap, where one colour stands
        // for several indices.
        EXPECT_EQ(back.blocks[cel].levels[0], parts.textures[cel].pixels) << what << " cel " << cel;
        // And exporting each cel again gives the same picture, byte for byte.
        const std::string again = dir / ("again" + extension);
        ASSERT_EQ(
            RunCommand("export", options, {"--cel", std::to_string(cel), dir / "back.mat", again})
                .status,
            0);
        EXPECT_EQ(fixture::ReadFileBytes(again), fixture::ReadFileBytes(pictures[cel]))
            << what << " cel " << cel;
      }
      // A PNG carries the colour key as transparency, cel by cel; a BMP has none to carry.
      EXPECT_EQ(back.blocks[2].transparent, extension == ".png" ? 1u : 0u) << what;
      // Only the cel that was keyed comes back keyed.
      EXPECT_EQ(back.blocks[0].transparent, 0u) << what;
    }
  }
}

// import must map colours back through the same palette that export used: the colormap stored in
// the settings, unless the command line gives another.
TEST(CliImportTest, ThePaletteIsTheOneExportColoursWith) {
  fixture::TempDir dir;
  const fixture::TempSettingsStore store;
  const std::string mat = dir.Write("all.mat", fixture::TextureMat(16, 16, AllIndices()));
  const std::string cmp = dir.Write("shuffled.cmp", ShuffledColormap());
  {
    // The key is held only within these braces, before any command runs.
    TRegistryKey key;
    ASSERT_TRUE(key.OpenKey(kSettingsKey, true));
    key.WriteString("COLORMAP", cmp);
  }
  // Export colours with the stored colormap, and import maps back to it.
  ASSERT_EQ(RunCliWith({"export", mat, dir / "stored.png"}).status, 0);
  CliResult r = RunCliWith({"import", dir / "stored.png", dir / "stored.mat"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Importing the picture that export coloured with the stored colormap gives back every index.
  EXPECT_EQ(Fields(dir / "stored.mat").blocks[0].levels[0], AllIndices());
  // The built-in palette on demand: the colormap's colours are then only near ones.
  r = RunCliWith({"import", "--colormap", "builtin", dir / "stored.png", dir / "builtin.mat"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Against the built-in palette the shuffled colours match only approximately, so the indices
  // differ.
  EXPECT_NE(Fields(dir / "builtin.mat").blocks[0].levels[0], AllIndices());

  // A stored colormap that cannot be read ends an 8-bit import; a 16-bit one takes no colormap.
  {
    TRegistryKey key;
    ASSERT_TRUE(key.OpenKey(kSettingsKey, true));
    // Points the stored colormap at a file that does not exist.
    key.WriteString("COLORMAP", dir / "gone.cmp");
  }
  r = RunCliWith({"import", dir / "stored.png", dir / "gone.mat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err,
              testing::StartsWith(dir / "gone.cmp: Cannot read the colormap of the settings"));
  // The failed import writes no texture at all.
  EXPECT_FALSE(std::filesystem::exists(dir / "gone.mat"));
  r = RunCliWith({"import", "--format", "rgb565", dir / "stored.png", dir / "gone.mat"});
  // A 16-bit format needs no colormap, so the unreadable setting does not stop it.
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(CliImportTest, EveryPictureBecomesACelThatTheReadersShow) {
  fixture::TempDir dir;
  // 8 × 4 grey ramp, a 4 × 4 picture of white and black.
  fixture::PngPicture ramp{8, 4, 0, 8};
  for (int i = 0; i < 32; ++i) ramp.samples.push_back(static_cast<std::uint16_t>(i * 8));
  const std::string first = dir.Write("ramp.png", fixture::Png(ramp));
  Bytes rows;
  // 16 pixels of 3 bytes, alternating 0 and 255. A row of 4 pixels is 12 bytes, which needs no
  // padding, and each row starts with black.
  for (int i = 0; i < 16; ++i) rows.insert(rows.end(), 3, i % 2 ? 255 : 0);
  const std::string second =
      dir.Write("check.bmp", fixture::Bmp({4, 4, 24, 40, 0, {}, 0, {}, rows}));

  // Two pictures of different sizes become two cels, each with two levels.
  const CliResult r = RunCliWith({"import", "--mips", "2", first, second, dir / "two.mat"});
  ASSERT_EQ(r.status, 0) << r.err;
  const fixture::MatFields mat = Fields(dir / "two.mat");
  EXPECT_EQ(mat.header[2], 2u);
  EXPECT_EQ(mat.header[3], 2u);
  EXPECT_EQ(mat.records[1][9], 1u);

  const CliResult info = RunCliWith({"info", "--json", dir / "two.mat"});
  // info reports the first cel's size as the texture's size and then lists each cel.
  EXPECT_THAT(info.out, HasSubstr("\"width\": 8, \"height\": 4"));
  EXPECT_THAT(info.out, HasSubstr("\"bits\": 8, \"cels\": 2, \"textures\": [{\"width\": 8, "
                                  "\"height\": 4, \"mips\": 2, \"transparent\": false}, "
                                  "{\"width\": 4, \"height\": 4, \"mips\": 2, "
                                  "\"transparent\": false}]"));

  // The second cel, and its second level, as export shows them: the built-in palette's black is
  // 0, its first white 16, and each 2 × 2 square averages to a grey.
  ASSERT_EQ(RunCliWith({"export", "--cel", "1", dir / "two.mat", dir / "cel1.bmp"}).status, 0);
  EXPECT_EQ(BmpIndices(dir / "cel1.bmp"),
            Bytes({0, 16, 0, 16, 0, 16, 0, 16, 0, 16, 0, 16, 0, 16, 0, 16}));
  ASSERT_EQ(
      RunCliWith({"export", "--cel", "1", "--mip", "1", dir / "two.mat", dir / "mip.bmp"}).status,
      0);
  const Bytes mip = BmpIndices(dir / "mip.bmp");
  ASSERT_EQ(mip.size(), 4u);
  // Each 2 × 2 square of the second level holds two black and two white pixels, so all 4 indices
  // are one and the same grey.
  EXPECT_EQ(mip, Bytes(4, mat.blocks[1].levels[1][0]));
  EXPECT_NE(mip[0], 0);
  EXPECT_NE(mip[0], 16);
}

TEST(CliImportTest, SixteenBitTextures) {
  fixture::TempDir dir;
  // A red opaque pixel and a green one with alpha 10, in 8-bit RGBA.
  const std::string picture =
      dir.Write("a.png", fixture::Png({2, 1, 6, 8, {255, 0, 0, 255, 0, 255, 0, 10}}));
  // Sixteen pixels of every kind of colour, some see-through, for the round trip.
  fixture::PngPicture colours{4, 4, 6, 8};
  for (int i = 0; i < 16; ++i) {
    // Every third pixel from i = 0 (0, 3, 6, 9, 12, 15) has alpha 40. The other pixels are opaque.
    colours.samples.insert(
        colours.samples.end(),
        {static_cast<std::uint16_t>(i * 17), static_cast<std::uint16_t>(i * 97 % 256),
         static_cast<std::uint16_t>(255 - i * 3), static_cast<std::uint16_t>(i % 3 ? 255 : 40)});
  }
  const std::string mixed = dir.Write("mixed.png", fixture::Png(colours));
  struct Case {
    std::string format;
    std::uint32_t colour_mode, transparent;
    Bytes pixels;
  };
  // Little-endian bytes. In rgb565, red is 0xF800 (00 F8) and green is 0x07E0 (E0 07). In
  // argb1555, red opaque is 0xFC00 (00 FC), while green with alpha 10 loses the alpha bit and
  // gives 0x03E0 (E0 03), so that format is marked transparent.
  for (const Case& c : std::vector<Case>{{"rgb565", 1, 0, {0x00, 0xF8, 0xE0, 0x07}},
                                         {"argb1555", 2, 1, {0x00, 0xFC, 0xE0, 0x03}}}) {
    CliResult r = RunCliWith({"import", "--format", c.format, picture, dir / "a.mat"});
    ASSERT_EQ(r.status, 0) << r.err;
    const fixture::MatFields mat = Fields(dir / "a.mat");
    EXPECT_EQ(mat.header[4], c.colour_mode) << c.format;
    EXPECT_EQ(mat.header[5], 16u) << c.format;
    EXPECT_EQ(mat.blocks[0].transparent, c.transparent) << c.format;
    EXPECT_EQ(mat.blocks[0].levels[0], c.pixels) << c.format;
    EXPECT_EQ(RunCliWith({"info", dir / "a.mat"}).out,
              dir / "a.mat: texture, 2 x 1 pixels, 16-bit\n");

    // Export shows the texture in its own colours (the header's masks agree with the games'
    // reading, so no warning), and importing that picture gives the same texture again.
    r = RunCliWith({"import", "--format", c.format, "--mips", "2", mixed, dir / "m.mat"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunCliWith({"export", "--cel", "0", dir / "m.mat", dir / "m.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << c.format;
    r = RunCliWith(
        {"import", "--format", c.format, "--mips", "2", dir / "m.png", dir / "again.mat"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Importing the exported picture again gives the same 16-bit pixels, so export and import
    // invert each other in these formats.
    EXPECT_EQ(Fields(dir / "again.mat").blocks[0].levels[0],
              Fields(dir / "m.mat").blocks[0].levels[0])
        << c.format;
  }
}

TEST(CliImportTest, ASeeThroughPixelOrTheOptionMakesIndexZeroTheKey) {
  fixture::TempDir dir;
  // An opaque RGB picture: one black pixel, one white.
  const std::string opaque =
      dir.Write("o.png", fixture::Png({2, 1, 2, 8, {0, 0, 0, 255, 255, 255}}));
  // RGBA: black opaque, then a see-through pixel whose colour does not matter.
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

// The texture's colour key is index 0: a texture keyed at another index comes back keyed at 0, and
// the import says so for the PNG that carries the key (a BMP carries none).
TEST(CliImportTest, AColourKeyOtherThanZeroIsWarnedOf) {
  fixture::TempDir dir;
  fixture::MatParts parts;
  // One 2 × 2 cel keyed at index 5: index 5 sits at positions 1 and 3, and 0 and 7 are ordinary
  // pixels.
  parts.textures = {fixture::MatTexture{2, 2, 1, true, 5, {0, 5, 7, 5}}};
  const std::string mat = dir.Write("keyed.mat", fixture::Material(parts));
  for (const std::string extension : {".png", ".bmp"}) {
    const std::string picture = dir / ("keyed" + extension);
    ASSERT_EQ(RunCliWith({"export", mat, picture}).status, 0);
    const CliResult r = RunCliWith({"import", picture, dir / "back.mat"});
    ASSERT_EQ(r.status, 0) << r.err;
    const fixture::MatFields back = Fields(dir / "back.mat");
    if (extension == ".bmp") {
      EXPECT_EQ(r.err, "");
      // A BMP carries no key, so the indices, 0 and 5 included, come back unchanged and without a
      // warning.
      EXPECT_EQ(back.blocks[0].levels[0], parts.textures[0].pixels);
      continue;
    }
    EXPECT_EQ(r.err, picture +
                         ": Warning: the see-through pixels hold index 5; the texture's colour key "
                         "is index 0, so they become index 0 and pixels of index 0 take the "
                         "nearest other colour\n");
    EXPECT_EQ(back.blocks[0].transparent, 1u);
    EXPECT_EQ(back.blocks[0].colour_key, 0u);
    const Bytes pixels = back.blocks[0].levels[0];
    EXPECT_EQ(pixels[1], 0);
    EXPECT_EQ(pixels[3], 0);
    // The opaque pixel of index 0 must leave index 0, now the key. Index 7 is untouched.
    EXPECT_NE(pixels[0], 0);
    EXPECT_EQ(pixels[2], 7);
  }
}

TEST(CliImportTest, EveryRefusalNamesTheFileAndWritesNothing) {
  fixture::TempDir dir;
  const std::string good = dir.Write("good.png", fixture::Png({2, 2, 0, 8, {1, 2, 3, 4}}));
  // 6 × 3 cannot make 2 levels: the odd height of 3 has no half.
  const std::string odd =
      dir.Write("odd.png", fixture::Png({6, 3, 0, 8, std::vector<std::uint16_t>(18)}));
  const std::string bmp_as_png =
      dir.Write("fake.png", fixture::Bmp({1, 1, 24, 40, 0, {}, 0, {}, {1, 2, 3}}));
  const std::string rle =
      dir.Write("rle.bmp", fixture::Bmp({1, 1, 8, 40, 1, {0, 0, 0, 0}, 1, {}, {0}}));
  const std::string bits16 =
      dir.Write("hi.bmp", fixture::Bmp({1, 1, 16, 40, 0, {}, 0, {}, {1, 2}}));
  Bytes cut_png = fixture::Png({2, 2, 0, 8, {1, 2, 3, 4}});
  // Dropping the last 20 bytes cuts the PNG short.
  cut_png.resize(cut_png.size() - 20);
  const std::string cut = dir.Write("cut.png", cut_png);
  const std::string gif = dir.Write("a.gif", std::string("GIF89a"));
  // A folder whose name looks like a picture.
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
    // Each case ends with the same output path, which must stay absent after every refusal.
    args.push_back(out);
    const CliResult r = RunCliWith(args);
    EXPECT_EQ(r.status, 1) << testing::PrintToString(c.args);
    // The whole error text is compared, so each case produces exactly its own lines and nothing
    // more.
    EXPECT_EQ(r.err, c.err) << testing::PrintToString(c.args);
    EXPECT_FALSE(std::filesystem::exists(out)) << testing::PrintToString(c.args);
  }

  // A folder is no picture; an existing OUT stays as it was.
  dir.Write("out.mat", std::string("old"));
  const CliResult r = RunCliWith({"import", good, dir / "folder.png", out});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr(dir / "folder.png: "));
  EXPECT_EQ(fixture::ReadFileBytes(out), fixture::BytesOf("old"));

  // Missing parent folders of the output are not created; the file cannot be made.
  const CliResult unwritable = RunCliWith({"import", good, dir / "no/such/out.mat"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err,
            dir / "no/such/out.mat: Cannot create file " + dir / "no/such/out.mat\n");
}

TEST(CliImportTest, WrongUsage) {
  fixture::TempDir dir;
  const std::string good = dir.Write("good.png", fixture::Png({2, 2, 0, 8, {1, 2, 3, 4}}));
  // Every case is a usage error, status 2. The cases are: too few names, an output that is not
  // .mat, a level count of 5 or 0, an unknown format, and a 16-bit format combined with dithering,
  // a colormap or a key.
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
    // No usage error writes a texture.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.mat"));
  }
  // Options may follow the names.
  const CliResult r = RunCliWith({"import", good, dir / "out.mat", "--mips", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Fields(dir / "out.mat").blocks[0].mips, 2u);
}

TEST(CliImportTest, WarningsDoNotStopTheTexture) {
  fixture::TempDir dir;
  // A 3 × 1 picture, so its sides are not powers of two.
  const std::string three = dir.Write("three.png", fixture::Png({3, 1, 0, 8, {0, 0, 0}}));
  std::vector<std::string> args = {"import"};
  // 17 copies make one cel more than the games hold.
  for (int i = 0; i < 17; ++i) args.push_back(three);
  args.push_back(dir / "many.mat");
  const CliResult r = RunCliWith(args);
  // Both warnings are given, but the texture is still written with all 17 cels.
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(
      r.err, HasSubstr(three + ": Warning: sides of 3 x 1 pixels; the games want powers of two\n"));
  EXPECT_THAT(r.err,
              HasSubstr(dir / "many.mat" + ": Warning: 17 cels; the games hold at most 16\n"));
  EXPECT_EQ(Fields(dir / "many.mat").blocks.size(), 17u);
}

}  // namespace
