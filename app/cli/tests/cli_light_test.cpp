// --light of export and convert: 8-bit textures drawn through one row of the colormap's light
// table, as the window's Light control draws them; refused without a colormap.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/tests/cli_runner.h"
#include "app/settings/container_settings.h"
#include "imaging/colormap.h"
#include "imaging/palette.h"
#include "imaging/picture_file.h"
#include "platform/qt/registry_key.h"
#include "testing/fixtures.h"
#include "vfs/game_files.h"

namespace {

using fixture::Bytes;
using testing::HasSubstr;

// Palette entry i is (i, 255 - i, i / 2); row L of the light table sends index i to (i + L) mod
// 256, so that every level draws every index differently.
Bytes LitColormap() {
  Bytes cmp(kColormapLightRowsOffset + kLightLevels * 256, 0);
  std::copy_n("CMP ", 4, cmp.begin());
  for (int i = 0; i < 256; ++i) {
    cmp[kColormapPaletteOffset + 3 * i] = static_cast<std::uint8_t>(i);
    cmp[kColormapPaletteOffset + 3 * i + 1] = static_cast<std::uint8_t>(255 - i);
    cmp[kColormapPaletteOffset + 3 * i + 2] = static_cast<std::uint8_t>(i / 2);
    for (int level = 0; level < kLightLevels; ++level)
      cmp[kColormapLightRowsOffset + 256 * level + i] = static_cast<std::uint8_t>(i + level);
  }
  return cmp;
}

// The palette at a light level, worked out from the colormap's rule.
TPalette AtLevel(int level) {
  TPalette palette{};
  for (int i = 0; i < 256; ++i) {
    const int drawn = (i + level) % 256;
    palette[3 * i] = static_cast<std::uint8_t>(drawn);
    palette[3 * i + 1] = static_cast<std::uint8_t>(255 - drawn);
    palette[3 * i + 2] = static_cast<std::uint8_t>(drawn / 2);
  }
  return palette;
}

class CliLightTest : public testing::Test {
 protected:
  void SetUp() override {
    cmp = dir.Write("dusk.cmp", LitColormap());
    mat = dir.Write("wall.mat", fixture::PatternMat(8, 4));
    TRegistryKey::SetStoreFolder(store.Path());
  }
  void TearDown() override { TRegistryKey::SetStoreFolder(""); }
  void StoreColormap(const std::string& colormap) {
    TRegistryKey key;
    ASSERT_TRUE(key.OpenKey(kSettingsKey, true));
    key.WriteString("COLORMAP", colormap);
  }

  fixture::TempDir dir, store;
  std::string cmp, mat;
};

TEST_F(CliLightTest, ExportDrawsThePaletteThroughTheRowOfTheLevel) {
  for (int level : {0, 1, 20, 62, 63}) {
    const std::string out = dir / ("lit" + std::to_string(level) + ".bmp");
    const CliResult r =
        RunCliWith({"export", "--colormap", cmp, "--light", std::to_string(level), mat, out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fixture::BmpPalette(out), AtLevel(level)) << level;
  }
  // Full light is what export draws without the option.
  const CliResult r = RunCliWith({"export", "--colormap", cmp, mat, dir / "plain.bmp"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fixture::ReadFileBytes(dir / "plain.bmp"), fixture::ReadFileBytes(dir / "lit63.bmp"));
}

// A PNG keeps the texture's indices and its colour key; only the colours change with the level.
TEST_F(CliLightTest, APngOfATransparentTextureKeepsItsKeyAtEveryLevel) {
  fixture::MatParts parts;
  parts.textures = {fixture::PatternTexture(3, 4, 4)};
  parts.textures[0].transparent = true;
  const std::string cutout = dir.Write("cutout.mat", fixture::Material(parts));
  for (const char* level : {"5", "63"}) {
    const std::string out = dir / (std::string("cutout") + level + ".png");
    const CliResult r = RunCliWith({"export", "--colormap", cmp, "--light", level, cutout, out});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  TGameFiles files;
  const TPictureFile dark = ReadPictureFile(files, dir / "cutout5.png");
  const TPictureFile full = ReadPictureFile(files, dir / "cutout63.png");
  ASSERT_TRUE(dark.Indexed());
  EXPECT_EQ(dark.indices, full.indices);
  EXPECT_EQ(dark.index_zero_alpha, 0);
  ASSERT_EQ(dark.ColourCount(), 256);
  const TPalette at_5 = AtLevel(5);
  EXPECT_TRUE(std::equal(at_5.begin(), at_5.end(), dark.colour_table.begin()));
}

TEST_F(CliLightTest, ConvertDrawsEveryPictureAtTheLevel) {
  dir.Write("loose/a.mat", fixture::PatternMat(4, 4));
  dir.Write("loose/sub/b.mat", fixture::PatternMat(2, 2));
  const CliResult r = RunCliWith({"convert", "--format", "bmp", "--colormap", cmp, "--light", "7",
                                  "--jobs", "2", dir / "loose", dir / "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fixture::BmpPalette(dir / "out/a.bmp"), AtLevel(7));
  EXPECT_EQ(fixture::BmpPalette(dir / "out/sub/b.bmp"), AtLevel(7));
}

// The stored colormap serves --light as --colormap does.
TEST_F(CliLightTest, TheStoredColormapHasItsLightLevels) {
  StoreColormap(cmp);
  const CliResult r = RunCliWith({"export", "--light", "30", mat, dir / "stored.bmp"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fixture::BmpPalette(dir / "stored.bmp"), AtLevel(30));
}

// 16-bit textures take no colormap, at any light.
TEST_F(CliLightTest, SixteenBitTexturesKeepTheirColours) {
  fixture::MatParts parts;
  parts.bits = 16;
  parts.masks = fixture::kMasks565;
  parts.textures = {fixture::PatternTexture(5, 4, 4, 1, 16)};
  const std::string colour = dir.Write("colour.mat", fixture::Material(parts));
  CliResult r = RunCliWith({"export", "--colormap", cmp, "--light", "0", colour, dir / "0.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunCliWith({"export", colour, dir / "plain.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fixture::ReadFileBytes(dir / "0.png"), fixture::ReadFileBytes(dir / "plain.png"));
}

// Wrong usage, status 2, nothing written: a level without a colormap to draw it (none stored, or
// the built-in palette asked for), or a level out of range.
TEST_F(CliLightTest, ALevelWithoutAColormapOrOutOfRangeIsRefused) {
  const std::string out = dir / "x.bmp";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string no_colormap =
      "tallowmere-cli: --light: needs a colormap (--colormap CMP, or the settings' COLORMAP): the "
      "built-in palette has no light table\n";
  const Case cases[] = {
      {{"export", "--light", "10", mat, out}, no_colormap},
      {{"export", "--colormap", "builtin", "--light", "10", mat, out}, no_colormap},
      {{"convert", "--light", "10", dir.Path(), dir / "out"}, no_colormap},
      {{"export", "--colormap", cmp, "--light", "64", mat, out}, "--light"},
      {{"export", "--colormap", cmp, "--light", "-1", mat, out}, "--light"},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCliWith(c.args);
    EXPECT_EQ(r.status, 2) << c.args[1] << " " << c.args[2];
    EXPECT_THAT(r.err, HasSubstr(c.message));
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  }
  // With a colormap stored, the built-in palette asked for still has no light table.
  StoreColormap(cmp);
  const CliResult r = RunCliWith({"export", "--colormap", "builtin", "--light", "10", mat, out});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.substr(0, no_colormap.size()), no_colormap);
}

}  // namespace
