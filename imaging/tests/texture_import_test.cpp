#include "imaging/texture_import.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/byte_order.h"
#include "platform/errors.h"
#include "testing/fixtures.h"

namespace {

using fixture::Bytes;

// A cel of width × height pixels from RGBA bytes, rows top first.
TImportCel Cel(const std::string& name, int width, int height, const Bytes& rgba) {
  TImportCel cel{name, {}};
  cel.picture.image = TRgbaImage(width, height);
  cel.picture.image.pixels = rgba;
  return cel;
}

// One row of opaque pixels of the given colours.
TImportCel Row(const std::vector<std::array<int, 3>>& colours) {
  Bytes rgba;
  for (const auto& c : colours) {
    rgba.insert(rgba.end(), {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                             static_cast<std::uint8_t>(c[2]), 255});
  }
  return Cel("row.png", static_cast<int>(colours.size()), 1, rgba);
}

TImportCel Grey(int width, int height, const std::vector<int>& greys) {
  Bytes rgba;
  for (const int v : greys) {
    const auto g = static_cast<std::uint8_t>(v);
    rgba.insert(rgba.end(), {g, g, g, 255});
  }
  return Cel("grey.png", width, height, rgba);
}

void Set(TPalette& palette, int i, int r, int g, int b) {
  palette[3 * i] = static_cast<std::uint8_t>(r);
  palette[3 * i + 1] = static_cast<std::uint8_t>(g);
  palette[3 * i + 2] = static_cast<std::uint8_t>(b);
}

// Black at 0 and 9, white at 1, a grey twice, red and green; pure blue everywhere else.
TPalette Small() {
  TPalette palette;
  for (int i = 0; i < 256; ++i) Set(palette, i, 0, 0, 255);
  Set(palette, 0, 0, 0, 0);
  Set(palette, 1, 255, 255, 255);
  Set(palette, 4, 100, 100, 100);
  Set(palette, 6, 100, 100, 100);
  Set(palette, 7, 200, 0, 0);
  Set(palette, 8, 0, 200, 0);
  Set(palette, 9, 0, 0, 0);
  return palette;
}

// Entry i is the grey (i, i, i): an 8-bit index shows the grey it was mapped from.
TPalette Greys() {
  TPalette palette;
  for (int i = 0; i < 256; ++i) Set(palette, i, i, i, i);
  return palette;
}

TMatContents Import(const std::vector<TImportCel>& cels, const TPalette& palette,
                    TImportOptions options = {}) {
  return ImportTexture(cels, options, palette);
}

Bytes Level0(const TMatContents& mat) {
  return mat.textures.at(0).levels.at(0);
}

TEST(TextureImportTest, ExactColoursNearestColoursAndTies) {
  struct Case {
    std::array<int, 3> colour;
    int index;
  };
  const std::vector<Case> cases = {
      {{100, 100, 100}, 4},  // exact, twice in the palette: the lower index
      {{0, 0, 0}, 0},        // black is index 0: without transparency 0 is an ordinary colour
      {{255, 255, 255}, 1},
      {{0, 0, 254}, 2},  // nearest the blue that fills the rest: its lowest index
      {{190, 10, 5}, 7},
      {{100, 100, 101}, 4},
      {{100, 100, 0}, 4},  // 100² from the grey, twice that from red, green and black
      {{150, 60, 40}, 4},  // 7700 from the grey and from red: the lower index
      {{150, 60, 39}, 7},  // 7621 from red, 7821 from the grey
  };

  std::vector<std::array<int, 3>> colours;
  for (const Case& c : cases) colours.push_back(c.colour);
  const TMatContents mat = Import({Row(colours)}, Small());
  ASSERT_EQ(Level0(mat).size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i].colour;
    EXPECT_EQ(Level0(mat)[i], cases[i].index) << c[0] << "," << c[1] << "," << c[2];
  }
  EXPECT_FALSE(mat.textures[0].transparent);
}

TEST(TextureImportTest, WithoutDitheringEveryPixelIsItsOwnNearestColour) {
  std::mt19937 random(7);
  Bytes rgba(32 * 32 * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i)
    rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
  const TMatContents mat = Import({Cel("noise.png", 32, 32, rgba)}, DefaultPalette);
  for (std::size_t p = 0; p < 32 * 32; ++p) {
    int best = 0, best_distance = INT32_MAX;
    for (int i = 0; i < 256; ++i) {
      int distance = 0;
      for (int c = 0; c < 3; ++c) {
        const int d = rgba[4 * p + c] - DefaultPalette[3 * i + c];
        distance += d * d;
      }
      if (distance < best_distance) {
        best = i;
        best_distance = distance;
      }
    }
    ASSERT_EQ(Level0(mat)[p], best) << p;
  }
}

TEST(TextureImportTest, Transparency) {
  struct Case {
    const char* name;
    Bytes alphas;      // of four black pixels
    bool asked;        // --transparent
    bool transparent;  // the flag
    Bytes indices;
  };
  for (const Case& c : std::vector<Case>{
           {"opaque", {255, 255, 255, 128}, false, false, {0, 0, 0, 0}},
           {"one_pixel_below_half", {255, 127, 255, 0}, false, true, {9, 0, 9, 0}},
           {"asked_for", {255, 255, 255, 255}, true, true, {9, 9, 9, 9}},
       }) {
    Bytes rgba;
    for (const std::uint8_t alpha : c.alphas) rgba.insert(rgba.end(), {0, 0, 0, alpha});
    TImportOptions options;
    options.transparent = c.asked;
    const TMatContents mat = Import({Cel("a.png", 4, 1, rgba)}, Small(), options);
    EXPECT_EQ(mat.textures[0].transparent, c.transparent) << c.name;
    EXPECT_EQ(Level0(mat), c.indices) << c.name;
  }
}

TEST(TextureImportTest, EachCelHasTransparencyOfItsOwn) {
  // Each texture block carries its own flag: a cut-out cel beside opaque ones.
  const TImportCel opaque = Grey(2, 1, {0, 100});
  const TImportCel cut_out = Grey(2, 1, {0, 100});
  TImportCel see_through = Cel("b.png", 2, 1, {50, 50, 50, 0, 0, 0, 0, 255});
  const TMatContents mat = Import({opaque, see_through, cut_out}, Greys());
  EXPECT_FALSE(mat.textures[0].transparent);
  EXPECT_TRUE(mat.textures[1].transparent);
  EXPECT_FALSE(mat.textures[2].transparent);
  EXPECT_EQ(Level0(mat), Bytes({0, 100}));
  // Black no longer takes index 0 where 0 is the key.
  EXPECT_EQ(mat.textures[1].levels[0], Bytes({0, 1}));
  // Asked for, every cel is transparent.
  TImportOptions options;
  options.transparent = true;
  const TMatContents all = Import({opaque, see_through}, Greys(), options);
  EXPECT_TRUE(all.textures[0].transparent);
  EXPECT_EQ(Level0(all), Bytes({1, 100}));
}

TEST(TextureImportTest, AnIndexedPictureWhoseIndexZeroIsSeeThroughAsksForTransparency) {
  // As export writes a transparent texture whose pixels never show the key.
  TImportCel cel = Grey(2, 1, {100, 200});
  cel.picture.indices = {100, 200};
  const TPalette greys = Greys();
  cel.picture.colour_table.assign(greys.begin(), greys.end());
  cel.picture.index_zero_alpha = 0;
  const TMatContents mat = Import({cel}, Greys());
  EXPECT_TRUE(mat.textures[0].transparent);
  EXPECT_EQ(Level0(mat), Bytes({100, 200}));
  cel.picture.index_zero_alpha = 128;
  EXPECT_FALSE(Import({cel}, Greys()).textures[0].transparent);
}

TEST(TextureImportTest, SixteenBitChannelsRoundToTheNearestValue) {
  Bytes rgba;
  for (int v = 0; v < 256; ++v) {
    const auto b = static_cast<std::uint8_t>(v);
    rgba.insert(rgba.end(), {b, b, b, b});
  }
  const TImportCel cel = Cel("ramp.png", 256, 1, rgba);
  // The nearest of the steps k × 255 / top, by the definition.
  const auto nearest = [](int v, int top) {
    int best = 0;
    for (int k = 1; k <= top; ++k) {
      if (std::abs(k * 255.0 / top - v) < std::abs(best * 255.0 / top - v)) best = k;
    }
    return best;
  };
  TImportOptions options;
  options.format = TMatPixelFormat::kRgb565;
  const Bytes rgb565 = Level0(Import({cel}, Greys(), options));
  options.format = TMatPixelFormat::kArgb1555;
  const TMatContents argb = Import({cel}, Greys(), options);
  EXPECT_TRUE(argb.textures[0].transparent);
  const Bytes argb1555 = Level0(argb);
  for (int v = 0; v < 256; ++v) {
    const int five = nearest(v, 31), six = nearest(v, 63);
    ASSERT_EQ(GetLE16(&rgb565[2 * v]), (five << 11) | (six << 5) | five) << v;
    const int alpha = v >= 128 ? 0x8000 : 0;
    ASSERT_EQ(GetLE16(&argb1555[2 * v]), alpha | (five << 10) | (five << 5) | five) << v;
  }
}

TEST(TextureImportTest, MipLevelsAreBoxAveragesOfTheLevelAbove) {
  const TImportCel cel = Grey(4, 4,
                              {0, 2, 10, 20,        //
                               0, 0, 30, 40,        //
                               100, 100, 255, 255,  //
                               101, 100, 255, 254});
  TImportOptions options;
  options.mips = 3;
  const TMatContents mat = Import({cel}, Greys(), options);
  ASSERT_EQ(mat.textures[0].levels.size(), 3u);
  // Rounded means: 2 / 4 is 0.5, up to 1; 100 / 4 is 25; 401 / 4 is 100.25; 1019 / 4 is 254.75.
  EXPECT_EQ(mat.textures[0].levels[1], Bytes({1, 25, 100, 255}));
  EXPECT_EQ(mat.textures[0].levels[2], Bytes({95}));  // (1 + 25 + 100 + 255) / 4 = 95.25
}

TEST(TextureImportTest, MipLevelsAverageAlphaToo) {
  TImportOptions options;
  options.format = TMatPixelFormat::kArgb1555;
  options.mips = 2;
  // Two transparent pixels of four: alpha 127.5 rounds up to 128, at least half opaque.
  const TMatContents half = Import(
      {Cel("a.png", 2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255})}, Greys(), options);
  EXPECT_EQ(GetLE16(half.textures[0].levels[1].data()), 0x8000);
  const TMatContents quarter = Import(
      {Cel("a.png", 2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255})}, Greys(), options);
  EXPECT_EQ(GetLE16(quarter.textures[0].levels[1].data()), 0);
}

TEST(TextureImportTest, SidesMustHalveForEveryMipLevel) {
  struct Case {
    int width, height, mips;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {64, 64, 4, "(no error)"},
           {6, 4, 2, "(no error)"},
           {1, 1, 1, "(no error)"},
           {6, 4, 3, "Sides of 6 x 4 pixels do not halve evenly for 3 mip levels"},
           {8, 1, 2, "Sides of 8 x 1 pixels do not halve evenly for 2 mip levels"},
           {64, 64, 5, "A texture has 1 to 4 mip levels, not 5"},
           {64, 64, 0, "A texture has 1 to 4 mip levels, not 0"},
       }) {
    EXPECT_EQ(fixture::ErrorMessage([&] { CheckMipLevels(c.width, c.height, c.mips); }), c.message)
        << c.width << " x " << c.height << ", " << c.mips;
  }
}

TEST(TextureImportTest, EveryPictureIsACelInTheOrderGiven) {
  const TMatContents mat =
      Import({Grey(2, 1, {5, 6}), Grey(1, 2, {7, 200}), Grey(1, 1, {9})}, Greys());
  ASSERT_EQ(mat.textures.size(), 3u);
  EXPECT_EQ(mat.textures[0].levels[0], Bytes({5, 6}));
  EXPECT_EQ(mat.textures[1].width, 1u);
  EXPECT_EQ(mat.textures[1].height, 2u);
  EXPECT_EQ(mat.textures[1].levels[0], Bytes({7, 200}));
  EXPECT_EQ(mat.textures[2].levels[0], Bytes({9}));
  // A face drawn in one colour takes the mean: (7 + 200) / 2 rounds to 104.
  EXPECT_EQ(mat.textures[1].flat_colour, 104);
}

TEST(TextureImportTest, APictureInThePaletteKeepsItsIndices) {
  // The built-in palette holds white at 16 and 255 and magenta from 192 to 254: mapping by colour
  // would give 16 and 192; the picture's own indices stay.
  TImportCel cel{"exported.png", {}};
  cel.picture.indices = {255, 200, 16, 0};
  cel.picture.colour_table.assign(DefaultPalette.begin(), DefaultPalette.end());
  cel.picture.image = TRgbaImage(4, 1);
  for (int i = 0; i < 4; ++i) {
    std::copy_n(&DefaultPalette[3 * cel.picture.indices[i]], 3, &cel.picture.image.pixels[4 * i]);
    cel.picture.image.pixels[4 * i + 3] = 255;
  }
  EXPECT_EQ(Level0(Import({cel}, DefaultPalette)), Bytes({255, 200, 16, 0}));

  // A shorter table that agrees entry for entry keeps them too.
  TImportCel shorter = cel;
  shorter.picture.colour_table.resize(3 * 256 - 3);
  shorter.picture.indices[0] = 254;
  std::copy_n(&DefaultPalette[3 * 254], 3, &shorter.picture.image.pixels[0]);
  EXPECT_EQ(Level0(Import({shorter}, DefaultPalette)), Bytes({254, 200, 16, 0}));

  // With transparency, index 0 is the key: an opaque pixel of index 0 takes the next black.
  TImportOptions options;
  options.transparent = true;
  const Bytes keyed = Level0(Import({cel}, DefaultPalette, options));
  EXPECT_EQ(Bytes(keyed.begin(), keyed.begin() + 3), Bytes({255, 200, 16}));
  EXPECT_NE(keyed[3], 0);

  // An indexed picture without a table is just colours.
  TImportCel bare = cel;
  bare.picture.colour_table.clear();
  std::fill(bare.picture.image.pixels.begin(), bare.picture.image.pixels.end(), 255);
  EXPECT_EQ(Level0(Import({bare}, DefaultPalette)), Bytes({16, 16, 16, 16}));

  // A table that differs in one entry is just colours.
  TImportCel other = cel;
  other.picture.colour_table[3 * 5] ^= 1;
  EXPECT_EQ(Level0(Import({other}, DefaultPalette)), Bytes({16, 192, 16, 0}));
}

TEST(TextureImportTest, DitheringRunsSerpentine) {
  // Black above, mid-grey below, with only black and white near: the second row starts at its
  // right end, which takes white (128 is nearer 255 by one), and alternates leftwards.
  TPalette palette;
  for (int i = 0; i < 256; ++i) Set(palette, i, 255, 0, 0);
  Set(palette, 0, 0, 0, 0);
  Set(palette, 1, 255, 255, 255);
  const TImportCel cel = Grey(4, 2, {0, 0, 0, 0, 128, 128, 128, 128});
  EXPECT_EQ(Level0(Import({cel}, palette)), Bytes({0, 0, 0, 0, 1, 1, 1, 1}));
  TImportOptions options;
  options.dither = true;
  EXPECT_EQ(Level0(Import({cel}, palette, options)), Bytes({0, 0, 0, 0, 0, 1, 0, 1}));
}

TEST(TextureImportTest, DitheringKeepsAFlatAreasMeanColour) {
  TPalette palette;
  for (int i = 0; i < 256; ++i) Set(palette, i, 255, 0, 0);
  Set(palette, 0, 0, 0, 0);
  Set(palette, 1, 255, 255, 255);
  const TImportCel cel = Grey(32, 32, std::vector<int>(32 * 32, 100));
  TImportOptions options;
  options.dither = true;
  const Bytes dithered = Level0(Import({cel}, palette, options));
  const auto whites = std::count(dithered.begin(), dithered.end(), 1);
  EXPECT_NEAR(whites / 1024.0, 100 / 255.0, 0.02);
  EXPECT_EQ(std::count(dithered.begin(), dithered.end(), 0), 1024 - whites);
  // Without it, every pixel is the nearer black.
  EXPECT_EQ(Level0(Import({cel}, palette)), Bytes(1024, 0));
}

TEST(TextureImportTest, DitheringLeavesAPictureInThePaletteAsItIs) {
  std::vector<int> greys(16 * 16);
  for (std::size_t i = 0; i < greys.size(); ++i) greys[i] = static_cast<int>(i * 7 % 256);
  TImportOptions options;
  options.dither = true;
  const Bytes mapped = Level0(Import({Grey(16, 16, greys)}, Greys(), options));
  EXPECT_EQ(mapped, Bytes(greys.begin(), greys.end()));
}

TEST(TextureImportTest, SeeThroughPixelsTakeNoPartInDithering) {
  TPalette palette;
  for (int i = 0; i < 256; ++i) Set(palette, i, 255, 0, 0);
  Set(palette, 0, 0, 0, 0);
  Set(palette, 1, 0, 0, 0);
  Set(palette, 2, 255, 255, 255);
  // A see-through white pixel carries no error onto its grey neighbour, which maps as it would
  // alone.
  const TImportCel cel = Cel("a.png", 2, 1, {255, 255, 255, 0, 100, 100, 100, 255});
  TImportOptions options;
  options.dither = true;
  EXPECT_EQ(Level0(Import({cel}, palette, options)), Bytes({0, 1}));
}

TEST(TextureImportTest, WarnsOfWhatTheGamesDoNotLike) {
  struct Case {
    const char* name;
    std::vector<TImportCel> cels;
    std::vector<TImportWarning> warnings;
    TMatPixelFormat format = TMatPixelFormat::kIndexed;
  };
  std::vector<TImportCel> seventeen;
  for (int i = 0; i < 17; ++i) seventeen.push_back(Grey(1, 1, {0}));
  // Indexed pictures whose second pixel is see-through, holding index `key`.
  const auto keyed = [](std::uint8_t key) {
    TImportCel cel = Cel("keyed.png", 2, 1, {10, 10, 10, 255, 20, 20, 20, 0});
    cel.picture.indices = {0, key};
    cel.picture.colour_table.assign(768, 0);
    return cel;
  };
  const std::string key_text =
      "the see-through pixels hold index 5; the texture's colour key is index 0, so they become "
      "index 0 and pixels of index 0 take the nearest other colour";
  for (const Case& c : std::vector<Case>{
           {"fine", {Grey(2, 4, std::vector<int>(8)), Grey(2, 4, std::vector<int>(8))}, {}},
           {"three_wide",
            {Grey(3, 1, {0, 0, 0})},
            {{"grey.png", "sides of 3 x 1 pixels; the games want powers of two"}}},
           {"seventeen_cels", seventeen, {{"out.mat", "17 cels; the games hold at most 16"}}},
           {"different_sizes",
            {Grey(1, 1, {0}), Grey(1, 1, {0}), Cel("b.png", 2, 2, Bytes(16, 255))},
            {{"out.mat",
              "cels of different sizes (grey.png 1 x 1, b.png 2 x 2); sprites "
              "stretch every cel over the same quad"}}},
           {"key_5", {keyed(0), keyed(5)}, {{"keyed.png", key_text}}},
           {"key_5_for_16_bits", {keyed(5)}, {}, TMatPixelFormat::kArgb1555},
           {"key_0", {keyed(0)}, {}},
       }) {
    EXPECT_EQ(ImportWarnings(c.cels, "out.mat", c.format), c.warnings) << c.name;
  }
}

}  // namespace
