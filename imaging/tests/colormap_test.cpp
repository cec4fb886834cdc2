#include "imaging/colormap.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/fixtures.h"
#include "vfs/memory_file.h"

namespace {

using fixture::Bytes;

// A colormap of 64 tables: palette entry i is (i, 255 - i, i / 2); the light table is `light`.
Bytes Colormap(const std::array<std::uint8_t, 256>& light) {
  Bytes bytes(kColormapLightTableOffset + 256, 0);
  for (int i = 0; i < 256; ++i) {
    bytes[64 + 3 * i] = static_cast<std::uint8_t>(i);
    bytes[64 + 3 * i + 1] = static_cast<std::uint8_t>(255 - i);
    bytes[64 + 3 * i + 2] = static_cast<std::uint8_t>(i / 2);
  }
  std::copy(light.begin(), light.end(), bytes.begin() + kColormapLightTableOffset);
  return bytes;
}

std::array<std::uint8_t, 256> Identity() {
  std::array<std::uint8_t, 256> t;
  for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i);
  return t;
}

TPalette Numbered() {
  TPalette p;
  for (int i = 0; i < 768; ++i) p[i] = static_cast<std::uint8_t>(i / 3);
  return p;
}

// The loaders by name, through game files of their own.
using ::ApplyColormapLight;
using ::LoadColormapPalette;
bool LoadColormapPalette(const std::string& name, TPalette& palette) {
  TGameFiles files;
  return LoadColormapPalette(files, name, palette);
}
bool ApplyColormapLight(const std::string& name, TPalette& palette) {
  TGameFiles files;
  return ApplyColormapLight(files, name, palette);
}

TEST(LoadColormapPaletteTest, ReadsThePaletteAtOffset64) {
  fixture::TempDir dir;
  const std::string cmp = dir.Write("dflt.cmp", Colormap(Identity()));
  TPalette palette{};
  EXPECT_TRUE(LoadColormapPalette(cmp, palette));
  EXPECT_EQ(palette[3 * 10], 10);
  EXPECT_EQ(palette[3 * 10 + 1], 245);
  EXPECT_EQ(palette[3 * 10 + 2], 5);
}

TEST(LoadColormapPaletteTest, AFailureLeavesTheDefaultPalette) {
  fixture::TempDir dir;
  TPalette palette = Numbered();
  EXPECT_FALSE(LoadColormapPalette(dir / "absent.cmp", palette));
  EXPECT_EQ(palette, DefaultPalette);
  palette = Numbered();
  EXPECT_FALSE(LoadColormapPalette(dir / "absent.gob>misc\\cmp\\dflt.cmp", palette));
  EXPECT_EQ(palette, DefaultPalette);
}

TEST(LoadColormapPaletteTest, AShortFileReplacesOnlyWhatItHolds) {
  fixture::TempDir dir;
  Bytes bytes = Colormap(Identity());
  bytes.resize(64 + 30);  // ten entries
  TPalette palette = Numbered();
  EXPECT_TRUE(LoadColormapPalette(dir.Write("short.cmp", bytes), palette));
  EXPECT_EQ(palette[3 * 9 + 1], 246);
  EXPECT_EQ(palette[3 * 10 + 1], 10);  // untouched
}

TEST(ApplyColormapLightTest, RemapsThroughTheTable) {
  fixture::TempDir dir;
  auto zeros = std::array<std::uint8_t, 256>{};
  auto swapped = Identity();
  swapped[5] = 200;
  swapped[200] = 7;
  struct Case {
    const char* what;
    std::array<std::uint8_t, 256> table;
    int entry, takes_colour_of;
  };
  const Case cases[] = {
      {"identity", Identity(), 77, 77},
      {"zeros", zeros, 77, 0},
      {"zeros", zeros, 255, 0},
      // Entry 5 takes entry 200's old colour although 200 changes in the same call.
      {"5 from 200", swapped, 5, 200},
      {"200 from 7", swapped, 200, 7},
  };
  for (const Case& c : cases) {
    TPalette palette = Numbered();
    EXPECT_TRUE(ApplyColormapLight(dir.Write("light.cmp", Colormap(c.table)), palette)) << c.what;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(palette[3 * c.entry + k], c.takes_colour_of) << c.what;
  }
}

TEST(ApplyColormapLightTest, AFailureLeavesThePaletteUntouched) {
  fixture::TempDir dir;
  TPalette palette = Numbered();
  EXPECT_FALSE(ApplyColormapLight(dir / "absent.cmp", palette));
  EXPECT_EQ(palette, Numbered());
}

TEST(ApplyColormapLightTest, EntriesBeyondAShortTableStayWhereTheyAre) {
  fixture::TempDir dir;
  Bytes bytes = Colormap(std::array<std::uint8_t, 256>{});
  bytes.resize(kColormapLightTableOffset + 3);  // entries 0 to 2 map to 0
  TPalette palette = Numbered();
  EXPECT_TRUE(ApplyColormapLight(dir.Write("short.cmp", bytes), palette));
  EXPECT_EQ(palette[3 * 2], 0);
  EXPECT_EQ(palette[3 * 3], 3);
  EXPECT_EQ(palette[3 * 255], 255);
}

// The loaders over a file already open (a colormap held in memory) answer as over its name, and a
// file that could not be opened (none) fails as a name that cannot be opened does.
TEST(ColormapFromAnOpenFileTest, ReadsAsByNameAndFailsAsAnUnopenableName) {
  fixture::TempDir dir;
  auto table = Identity();
  table[9] = 3;
  Bytes bytes = Colormap(table);
  for (std::size_t size : {bytes.size(), std::size_t{64 + 30}, std::size_t{10}}) {
    bytes.resize(size);
    const std::string name = dir.Write("dflt.cmp", bytes);
    TPalette by_name = Numbered();
    TPalette by_file = Numbered();
    EXPECT_TRUE(LoadColormapPalette(name, by_name));
    EXPECT_TRUE(LoadColormapPalette(std::make_unique<TMemoryFile>(name, bytes), by_file));
    EXPECT_EQ(by_file, by_name) << size;
    EXPECT_TRUE(ApplyColormapLight(name, by_name));
    EXPECT_TRUE(ApplyColormapLight(std::make_unique<TMemoryFile>(name, bytes), by_file));
    EXPECT_EQ(by_file, by_name) << size;
  }
  TPalette palette = Numbered();
  EXPECT_FALSE(ApplyColormapLight(std::unique_ptr<TFile>(), palette));
  EXPECT_EQ(palette, Numbered());
  EXPECT_FALSE(LoadColormapPalette(std::unique_ptr<TFile>(), palette));
  EXPECT_EQ(palette, DefaultPalette);
}

// One reading of the file leaves the palette as the two loaders in turn leave it, whole or short.
TEST(ReadColormapTest, GivesThePaletteOfBothLoadersInOneReading) {
  fixture::TempDir dir;
  auto table = Identity();
  table[0] = 200;
  table[9] = 3;
  Bytes bytes = Colormap(table);
  for (std::size_t size : {bytes.size(), std::size_t{kColormapLightTableOffset + 7},
                           std::size_t{64 + 30}, std::size_t{10}}) {
    bytes.resize(size);
    const std::string name = dir.Write("dflt.cmp", bytes);
    TPalette in_turn = DefaultPalette;
    EXPECT_TRUE(LoadColormapPalette(name, in_turn));
    EXPECT_TRUE(ApplyColormapLight(name, in_turn));
    TPalette at_once = Numbered();
    TMemoryFile file(name, bytes);
    EXPECT_TRUE(ReadColormap(file, at_once)) << size;
    EXPECT_EQ(at_once, in_turn) << size;
  }
}

// Every row of the light table: level L draws index i in the colour of entry row[L][i]; rows a
// short file does not hold map each index to itself; level 63 is ReadColormap's palette.
TEST(ColormapTablesTest, EachLightLevelDrawsThroughItsRow) {
  Bytes bytes(kColormapLightRowsOffset + kLightLevels * 256, 0);
  for (int i = 0; i < 256; ++i) {
    bytes[64 + 3 * i] = static_cast<std::uint8_t>(i);
    bytes[64 + 3 * i + 1] = static_cast<std::uint8_t>(255 - i);
    bytes[64 + 3 * i + 2] = static_cast<std::uint8_t>(i / 2);
  }
  // Row L sends index i to (i + L) mod 256.
  for (int level = 0; level < kLightLevels; ++level) {
    for (int i = 0; i < 256; ++i) {
      bytes[kColormapLightRowsOffset + 256 * level + i] = static_cast<std::uint8_t>(i + level);
    }
  }
  struct Case {
    std::size_t size;
    int level, index, drawn_as;
  };
  const std::size_t whole = bytes.size();
  const std::size_t through_row_9 = kColormapLightRowsOffset + 10 * 256;
  const Case cases[] = {
      {whole, 0, 0, 0},
      {whole, 0, 255, 255},
      {whole, 40, 5, 45},
      {whole, 40, 250, 34},
      {whole, kFullLight, 1, 64},
      {through_row_9, 9, 7, 16},
      {through_row_9, 10, 7, 7},  // a row the file does not hold
      {through_row_9 + 3, 10, 2, 12},
      {through_row_9 + 3, 10, 3, 3},
  };
  for (const Case& c : cases) {
    Bytes held = bytes;
    held.resize(c.size);
    TMemoryFile file("lit.cmp", held);
    TColormapTables tables;
    ASSERT_TRUE(ReadColormapTables(file, tables));
    const TPalette lit = LitPalette(tables, c.level);
    EXPECT_EQ(lit[3 * c.index], c.drawn_as) << c.size << " at " << c.level << ", " << c.index;
    EXPECT_EQ(lit[3 * c.index + 1], 255 - c.drawn_as);

    TMemoryFile again("lit.cmp", held);
    TPalette full = Numbered();
    ASSERT_TRUE(ReadColormap(again, full));
    EXPECT_EQ(full, LitPalette(tables, kFullLight)) << c.size;
  }
}

// A file that holds nothing past its header is read: the default palette, every row unlit. A level
// out of range is refused.
TEST(ColormapTablesTest, AnEmptyFileGivesTheDefaultPaletteAndUnlitRows) {
  TMemoryFile empty("empty.cmp", Bytes{});
  TColormapTables tables;
  tables.light.fill(9);
  EXPECT_TRUE(ReadColormapTables(empty, tables));
  EXPECT_EQ(LitPalette(tables, 0), DefaultPalette);
  EXPECT_EQ(tables.light[256 * 5 + 77], 77);
  EXPECT_EQ(fixture::ErrorMessage([&] { LitPalette(tables, kLightLevels); }),
            "The light level 64 is not 0 to 63");
  EXPECT_EQ(fixture::ErrorMessage([&] { LitPalette(tables, -1); }),
            "The light level -1 is not 0 to 63");
}

}  // namespace
