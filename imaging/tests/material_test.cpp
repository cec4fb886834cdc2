/*
 * Checks that TMaterial reads MAT bytes into cels, textures, mip levels and an optional palette,
 * with files built by the fixture helpers. Results are compared with pattern pixels, with the
 * older TMAT reader's first picture, and with 16-bit widening worked out independently. Many tests
 * read CelProblem for per-cel messages, and the same text is expected as the error thrown when a
 * bad cel is drawn. Pixels, PatternLevel and ThreeCels build the expected data.
 * MaterialWarningTest routes logged messages into a vector so that warnings can be counted.
 */
#include "imaging/material.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "imaging/mat.h"
#include "messages/message_report.h"
#include "platform/byte_order.h"
#include "platform/errors.h"
#include "testing/fixtures.h"
#include "testing/memory_file.h"

namespace {

using fixture::Bytes;
using fixture::MatParts;
using fixture::MatTexture;
using fixture::PatternPixel;
using fixture::PatternTexture;

// The bitmap's rows top first, without padding.
Bytes Pixels(const TBitmap8& bitmap) {
  Bytes pixels;
  for (int y = 0; y < bitmap.Height(); ++y)
    pixels.insert(pixels.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width());
  return pixels;
}

// Rebuilds the bytes of one 8-bit level from PatternPixel row by row, keeping the low byte of each
// value. The tests expect a cel's stored level to equal this for the same seed and level.
Bytes PatternLevel(int seed, std::uint32_t level, std::uint32_t width, std::uint32_t height) {
  Bytes pixels;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x)
      pixels.push_back(static_cast<std::uint8_t>(PatternPixel(seed, level, x, y)));
  }
  return pixels;
}

// Returns the message that fixture::ErrorMessage reports for the action, so expected error text
// can be compared directly.
std::string ErrorOf(const std::function<void()>& action) {
  return fixture::ErrorMessage(action);
}

// Three cels of their own sizes and mip counts, the middle one cut out with a colour key.
MatParts ThreeCels() {
  MatParts parts;
  // The arguments are seed, width, height and mip count, as the next test confirms. Cel 0 is 16 x
  // 8 with four levels, and cel 2 is 32 x 32 with two.
  parts.textures = {PatternTexture(0, 16, 8, 4), PatternTexture(1, 5, 3, 1),
                    PatternTexture(2, 32, 32, 2)};
  // Colour key 9 is what TransparentIndex(1) later reports.
  parts.textures[1].transparent = true;
  parts.textures[1].colour_key = 9;
  return parts;
}

TEST(MaterialTest, ReadsEveryCelAndMipLevelWhateverTheirSizes) {
  const TMaterial material(fixture::Material(ThreeCels()));
  EXPECT_FALSE(material.IsColourMat());
  EXPECT_EQ(material.Bits(), 8);
  ASSERT_EQ(material.CelCount(), 3);
  ASSERT_EQ(material.Textures().size(), 3u);
  struct Level {
    int cel;
    int level;
    std::uint16_t width, height;
  };
  // Each level halves both sides, so cel 0 runs 16 x 8, 8 x 4, 4 x 2, 2 x 1. An empty CelProblem
  // means the cel can be drawn.
  for (const Level& l :
       {Level{0, 0, 16, 8}, Level{0, 1, 8, 4}, Level{0, 2, 4, 2}, Level{0, 3, 2, 1},
        Level{1, 0, 5, 3}, Level{2, 0, 32, 32}, Level{2, 1, 16, 16}}) {
    EXPECT_EQ(material.CelProblem(l.cel), "");
    const auto bitmap = material.IndexedPicture(l.cel, l.level, DefaultPalette);
    ASSERT_EQ(bitmap->Width(), l.width) << l.cel << "/" << l.level;
    ASSERT_EQ(bitmap->Height(), l.height) << l.cel << "/" << l.level;
    EXPECT_EQ(Pixels(*bitmap),
              PatternLevel(l.cel, static_cast<std::uint32_t>(l.level), l.width, l.height))
        << l.cel << "/" << l.level;
    const TImageInfo size = material.LevelSize(l.cel, l.level);
    EXPECT_EQ(size.width, l.width);
    EXPECT_EQ(size.height, l.height);
  }
  EXPECT_EQ(material.Cel(0).mip_count, 4u);
  EXPECT_EQ(material.Cel(2).mip_count, 2u);
  EXPECT_EQ(material.Cel(0).format, TTextureFormat::kIndexed);
  EXPECT_EQ(material.Cel(1).format, TTextureFormat::kIndexedTransparent);
  // A cel without the transparent flag has no transparent index, even though the file holds a
  // colour key field for it.
  EXPECT_EQ(material.TransparentIndex(0), std::nullopt);
  EXPECT_EQ(material.TransparentIndex(1), std::optional<std::uint8_t>(9));
}

TEST(MaterialTest, CelZeroAtLevelZeroIsTheFirstPictureByteForByte) {
  const MatParts three = ThreeCels();
  MatParts transparent;
  transparent.textures = {PatternTexture(4, 7, 9, 3)};
  transparent.textures[0].transparent = true;
  // Each file is read by both TMAT and TMaterial. Cel 0 at level 0 must give identical BMP bytes
  // and the same transparent index, colour MATs included.
  const std::pair<const char*, Bytes> cases[] = {
      {"pattern", fixture::PatternMat(64, 48)},
      {"odd width", fixture::PatternMat(5, 3)},
      {"three records before one image", fixture::TextureMat(2, 2, Bytes{1, 2, 3, 4}, 3)},
      {"three cels", fixture::Material(three)},
      {"transparent with mips", fixture::Material(transparent)},
      {"colour", fixture::ColourMat(31)},
  };
  for (const auto& [what, bytes] : cases) {
    TMAT mat(std::make_unique<MemoryFile>(bytes, std::make_shared<MemoryFileLog>()));
    mat.SetPalette(DefaultPalette);
    const TMaterial material(bytes);
    EXPECT_EQ(material.IndexedPicture(0, 0, DefaultPalette)->BmpFileBytes(),
              mat.GetBitmap()->BmpFileBytes())
        << what;
    EXPECT_EQ(material.TransparentIndex(0), mat.TransparentIndex()) << what;
  }
}

TEST(MaterialTest, ACelShowsTheTextureItsRecordNames) {
  MatParts parts;
  parts.textures = {PatternTexture(0, 4, 4), PatternTexture(1, 2, 2)};
  // Each entry names the texture a cel shows, so cel 0 shows the 2 x 2 texture and cel 1 the 4 x 4
  // one. Entries 2 and -1 lie outside the two textures.
  parts.cels = {1, 0, 1, 2, -1};
  parts.texture_count = 2;
  const TMaterial material(fixture::Material(parts));
  ASSERT_EQ(material.CelCount(), 5);
  EXPECT_EQ(Pixels(*material.IndexedPicture(0, 0, DefaultPalette)), PatternLevel(1, 0, 2, 2));
  EXPECT_EQ(Pixels(*material.IndexedPicture(1, 0, DefaultPalette)), PatternLevel(0, 0, 4, 4));
  EXPECT_EQ(material.Cel(2).texture, 1);
  EXPECT_EQ(material.CelProblem(3),
            "MAT file is damaged: cel 3 shows texture 2, the MAT holds 2 textures");
  EXPECT_EQ(material.CelProblem(4),
            "MAT file is damaged: cel 4 shows texture -1, the MAT holds 2 textures");
  // Drawing a damaged cel throws exactly the text CelProblem gives for it.
  EXPECT_EQ(ErrorOf([&] { material.IndexedPicture(3, 0, DefaultPalette); }),
            material.CelProblem(3));
}

TEST(MaterialTest, AColourMatHasACelPerRecordAndNoTextures) {
  MatParts parts;
  // Type 0 makes a colour MAT. The cel entries are then colour indices, and cel 1 draws as a 64 x
  // 64 square of index 7.
  parts.type = 0;
  parts.cels = {31, 7};
  const TMaterial material(fixture::Material(parts));
  EXPECT_TRUE(material.IsColourMat());
  EXPECT_EQ(material.Bits(), 8);
  EXPECT_EQ(material.CelCount(), 2);
  EXPECT_TRUE(material.Textures().empty());
  EXPECT_EQ(material.Cel(1).format, TTextureFormat::kColour);
  const auto bitmap = material.IndexedPicture(1, 0, DefaultPalette);
  EXPECT_EQ(Pixels(*bitmap), Bytes(64 * 64, 7));
  EXPECT_EQ(material.TransparentIndex(1), std::nullopt);
  // A colour cel has only level 0, so level 1 is refused.
  EXPECT_EQ(ErrorOf([&] { material.LevelSize(0, 1); }),
            "Mip level 1 is out of range: cel 0 holds 1 mip level");
}

TEST(MaterialTest, OutOfRangeMessagesSayHowManyThereAre) {
  const TMaterial material(fixture::Material(ThreeCels()));
  const TMaterial one(fixture::PatternMat(4, 4));
  // The messages use the singular "cel" or "mip level" when the count is 1. Negative indices get
  // the same message as ones that are too high.
  EXPECT_EQ(material.CelProblem(3), "Cel 3 is out of range: the MAT holds 3 cels");
  EXPECT_EQ(material.CelProblem(-1), "Cel -1 is out of range: the MAT holds 3 cels");
  EXPECT_EQ(one.CelProblem(1), "Cel 1 is out of range: the MAT holds 1 cel");
  // Cel 0 holds four levels (0..3), so 4 is the first index refused.
  EXPECT_EQ(ErrorOf([&] { material.IndexedPicture(0, 4, DefaultPalette); }),
            "Mip level 4 is out of range: cel 0 holds 4 mip levels");
  EXPECT_EQ(ErrorOf([&] { material.IndexedPicture(1, -1, DefaultPalette); }),
            "Mip level -1 is out of range: cel 1 holds 1 mip level");
  EXPECT_EQ(ErrorOf([&] { material.Cel(7); }), "Cel 7 is out of range: the MAT holds 3 cels");
}

// A stored mip count of 0 is one level, as the first picture always read such files.
TEST(MaterialTest, AMipCountOfZeroIsOneLevel) {
  const TMaterial material(fixture::PatternMat(8, 8));
  EXPECT_EQ(material.Cel(0).mip_count, 1u);
  EXPECT_EQ(material.Textures()[0].mip_count, 1u);
}

// The defaulted comparison lets EXPECT_EQ compare whole pixels.
struct Rgba {
  std::uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// Pixels are four bytes each in r, g, b, a order, starting at Row(y).
Rgba PixelAt(const TRgbaImage& image, int x, int y) {
  const std::uint8_t* p = image.Row(y) + 4 * x;
  return {p[0], p[1], p[2], p[3]};
}

TEST(MaterialTest, SixteenBitPixelsDecodeAsTheFlagSays) {
  struct Case {
    bool transparent;
    std::uint16_t word;
    Rgba rgba;
  };
  // Worked example: as 565, 0x8410 has red 16, giving (16 << 3) | (16 >> 2) = 132; green 32,
  // giving (32 << 2) | (32 >> 4) = 130; and blue 16, giving 132. As 1555, the top bit is alpha, so
  // 0x7FFF becomes fully transparent white.
  const Case cases[] = {
      {false, 0xFFFF, {255, 255, 255, 255}}, {false, 0x0000, {0, 0, 0, 255}},
      {false, 0xF800, {255, 0, 0, 255}},     {false, 0x07E0, {0, 255, 0, 255}},
      {false, 0x001F, {0, 0, 255, 255}},     {false, 0x8410, {132, 130, 132, 255}},
      {false, 0x0821, {8, 4, 8, 255}},       {true, 0xFFFF, {255, 255, 255, 255}},
      {true, 0x7FFF, {255, 255, 255, 0}},    {true, 0x8000, {0, 0, 0, 255}},
      {true, 0xFC00, {255, 0, 0, 255}},      {true, 0x83E0, {0, 255, 0, 255}},
      {true, 0x001F, {0, 0, 255, 0}},        {true, 0xC210, {132, 132, 132, 255}},
  };
  for (const Case& c : cases) {
    MatParts parts;
    parts.bits = 16;
    MatTexture texture{2, 1, 1, c.transparent, 0, {}};
    // The word, then its bytes swapped: little-endian words.
    texture.pixels = {static_cast<std::uint8_t>(c.word), static_cast<std::uint8_t>(c.word >> 8),
                      static_cast<std::uint8_t>(c.word >> 8), static_cast<std::uint8_t>(c.word)};
    parts.textures = {texture};
    const TMaterial material(fixture::Material(parts));
    EXPECT_EQ(material.Bits(), 16);
    EXPECT_EQ(material.Cel(0).format,
              c.transparent ? TTextureFormat::kArgb1555 : TTextureFormat::kRgb565);
    const TRgbaImage image = material.TrueColourPicture(0, 0);
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 1);
    EXPECT_EQ(PixelAt(image, 0, 0), c.rgba) << std::hex << c.word << " " << c.transparent;
    // A 16-bit cel never has a transparent index. In 1555, transparency lives in each pixel's
    // alpha.
    EXPECT_EQ(material.TransparentIndex(0), std::nullopt);
  }
}

// Channels widen by repeating their top bits: 5 bits v become (v << 3) | (v >> 2), 6 bits
// (v << 2) | (v >> 4), so that 0 stays 0 and full becomes 255.
Rgba Widened(std::uint16_t v, bool transparent) {
  const auto five = [](unsigned c) { return static_cast<std::uint8_t>((c << 3) | (c >> 2)); };
  // In 1555, bit 15 gives alpha 255 or 0 and the three channels take five bits each. In 565, alpha
  // is always 255.
  if (transparent) {
    return {five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31),
            static_cast<std::uint8_t>(v & 0x8000 ? 255 : 0)};
  }
  const unsigned g = (v >> 5) & 63;
  return {five(v >> 11), static_cast<std::uint8_t>((g << 2) | (g >> 4)), five(v & 31), 255};
}

TEST(MaterialTest, EveryWordOfBothLayoutsDecodes) {
  for (const bool transparent : {false, true}) {
    MatParts parts;
    parts.bits = 16;
    // Every word once, then 7 × 3 words, a row length that no run of eight pixels divides.
    MatTexture all{256, 256, 1, transparent, 0, {}};
    MatTexture odd{7, 3, 1, transparent, 0, {}};
    for (unsigned v = 0; v < 65536; ++v) {
      // Low byte first, matching the little-endian words the reader expects.
      all.pixels.push_back(static_cast<std::uint8_t>(v));
      all.pixels.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    for (unsigned i = 0; i < 21; ++i) {
      // Spreads 21 words over the range. For example, i = 1 gives 3136.
      const unsigned v = i * 3119u + 17;
      odd.pixels.push_back(static_cast<std::uint8_t>(v));
      odd.pixels.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    parts.textures = {all, odd};
    const TMaterial material(fixture::Material(parts));
    const TRgbaImage image = material.TrueColourPicture(0, 0);
    for (unsigned v = 0; v < 65536; ++v) {
      ASSERT_EQ(PixelAt(image, static_cast<int>(v % 256), static_cast<int>(v / 256)),
                Widened(static_cast<std::uint16_t>(v), transparent))
          << std::hex << v << " transparent " << transparent;
    }
    const TRgbaImage small = material.TrueColourPicture(1, 0);
    for (unsigned i = 0; i < 21; ++i) {
      EXPECT_EQ(PixelAt(small, static_cast<int>(i % 7), static_cast<int>(i / 7)),
                Widened(static_cast<std::uint16_t>(i * 3119u + 17), transparent))
          << i;
    }
  }
}

TEST(MaterialTest, SixteenBitCelsKeepTheirLevelsAndTheEightBitRoadRefusesThem) {
  MatParts parts;
  parts.bits = 16;
  parts.masks = fixture::kMasks565;
  // The fifth argument makes 16-bit pattern textures. Cel 0 is 8 x 4 with three levels, so level 2
  // is 2 x 1.
  parts.textures = {PatternTexture(0, 8, 4, 3, 16), PatternTexture(1, 4, 4, 1, 16)};
  const TMaterial material(fixture::Material(parts));
  const TRgbaImage level = material.TrueColourPicture(0, 2);
  ASSERT_EQ(level.width, 2);
  ASSERT_EQ(level.height, 1);
  const std::uint16_t word = PatternPixel(0, 2, 1, 0);
  // For a 16-bit word, word >> 13 equals (word >> 11) >> 2, so this is red widened by repeating
  // its top bits.
  EXPECT_EQ(PixelAt(level, 1, 0).r, ((word >> 11) << 3) | (word >> 13));
  const TRgbaImage second = material.TrueColourPicture(1, 0);
  EXPECT_EQ(PixelAt(second, 3, 3).b,
            ((PatternPixel(1, 0, 3, 3) & 31) << 3) | ((PatternPixel(1, 0, 3, 3) & 31) >> 2));
  // Each picture call refuses the other depth, naming the cel.
  EXPECT_EQ(ErrorOf([&] { material.IndexedPicture(0, 0, DefaultPalette); }),
            "Cel 0 is not an 8-bit texture");
  const TMaterial eight(fixture::PatternMat(2, 2));
  EXPECT_EQ(ErrorOf([&] { eight.TrueColourPicture(0, 0); }), "Cel 0 is not a 16-bit texture");
}

// Every message logged during a test lands in `log`. TearDown clears the handler so it never
// refers to a finished fixture's vector.
class MaterialWarningTest : public testing::Test {
 protected:
  void SetUp() override {
    SetMessageLogHandler([this](const TMessage& message) { log.push_back(message.Line()); });
  }
  void TearDown() override { SetMessageLogHandler({}); }
  std::vector<std::string> log;
};

// Cases without masks, or with masks matching the transparent flag, stay silent. Mismatched masks
// warn but are still decoded by the flag.
TEST_F(MaterialWarningTest, MasksThatDescribeAnotherLayoutAreDecodedAsTheGamesDoWithAWarning) {
  const std::string warning =
      "Warning: The header's colour masks describe another 16-bit layout; decoded as the games do";
  struct Case {
    const char* what;
    fixture::MatMasks masks;
    bool transparent;
    bool warns;
  };
  const Case cases[] = {
      {"no masks, 565", {}, false, false},
      {"no masks, 1555", {}, true, false},
      {"565 masks, 565", fixture::kMasks565, false, false},
      {"1555 masks, 1555", fixture::kMasks1555, true, false},
      {"565 masks, transparent", fixture::kMasks565, true, true},
      {"1555 masks, opaque", fixture::kMasks1555, false, true},
      {"5551 masks, transparent", fixture::kMasks5551, true, true},
  };
  for (const Case& c : cases) {
    log.clear();
    MatParts parts;
    parts.bits = 16;
    parts.masks = c.masks;
    // The two bytes make the little-endian word 0xFC00.
    MatTexture texture{1, 1, 1, c.transparent, 0, {0x00, 0xFC}};  // 0xFC00
    parts.textures = {texture, texture};
    const TMaterial material(fixture::Material(parts));
    // Constructing the material logs nothing; the warning comes only when a picture is decoded.
    EXPECT_TRUE(log.empty()) << c.what << ": reading alone says nothing";
    // As 1555, 0xFC00 is opaque red 31 → 255 with green and blue 0. As 565, it is red 31 → 255
    // with green 32 → 130.
    const Rgba expected = c.transparent ? Rgba{255, 0, 0, 255} : Rgba{255, 130, 0, 255};
    EXPECT_EQ(PixelAt(material.TrueColourPicture(0, 0), 0, 0), expected) << c.what;
    material.TrueColourPicture(1, 0);
    // Two cels are decoded, yet at most one warning is expected.
    EXPECT_EQ(log, c.warns ? std::vector<std::string>{warning} : std::vector<std::string>{})
        << c.what;
  }
}

TEST(MaterialTest, ACutFileGivesItsWholeCelsAndSaysWhyNotTheRest) {
  MatParts parts = ThreeCels();
  // Type 3 adds a 768-byte palette after the last texture.
  parts.type = 3;  // a palette follows
  parts.palette = Bytes(768, 0x42);
  const Bytes whole = fixture::Material(parts);
  // Each offset adds a texture's 24-byte header and its pixels to the previous one. The records
  // end at 76 + 3 * 40 = 196.
  const std::size_t records_end = 76 + 3 * 40;
  const std::size_t second = records_end + 24 + parts.textures[0].pixels.size();
  const std::size_t third = second + 24 + parts.textures[1].pixels.size();
  const std::size_t palette = third + 24 + parts.textures[2].pixels.size();
  struct Cut {
    std::size_t keep;
    std::vector<std::string> problems;  // of cels 0, 1 and 2
    bool palette;
  };
  const std::string header = "MAT file is cut short: its header needs 76 bytes, the file holds 60";
  const std::string records = "MAT file is cut short: it holds the records of 2 of its 3 cels";
  const std::string inside1 = "MAT file is cut short: the file ends inside texture 1";
  const std::string before2 = "MAT file is cut short: the file ends before texture 2";
  const std::string inside2 = "MAT file is cut short: the file ends inside texture 2";
  const std::string before0 = "MAT file is cut short: the file ends before texture 0";
  // One missing palette byte drops only the palette. A cut inside texture 1 also spoils cel 2,
  // whose texture lies after it. A cut within a texture's 24-byte header counts as ending before
  // that texture.
  const Cut cuts[] = {
      {whole.size(), {"", "", ""}, true},
      {palette + 767, {"", "", ""}, false},
      {palette, {"", "", ""}, false},
      {palette - 1, {"", "", inside2}, false},
      {third + 23, {"", "", before2}, false},
      {third, {"", "", before2}, false},
      {second + 30, {"", inside1, inside1}, false},
      {records_end, {before0, before0, before0}, false},
      {records_end - 1, {records, records, records}, false},
      {60, {header, header, header}, false},
  };
  for (const Cut& cut : cuts) {
    const Bytes bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut.keep));
    const TMaterial material(bytes);
    // Once the 76-byte header is whole, CelCount keeps the header's three cels even when their
    // records or textures are cut.
    EXPECT_EQ(material.CelCount(), cut.keep < 76 ? 0 : 3) << cut.keep;
    std::vector<std::string> problems;
    for (int cel = 0; cel < 3; ++cel) problems.push_back(material.CelProblem(cel));
    EXPECT_EQ(problems, cut.problems) << cut.keep;
    EXPECT_EQ(material.Palette().has_value(), cut.palette) << cut.keep;
    // Readable cels must match the uncut file pixel for pixel. Unreadable ones must throw their
    // CelProblem text.
    for (int cel = 0; cel < 3; ++cel) {
      if (!material.CelProblem(cel).empty()) {
        EXPECT_EQ(ErrorOf([&] { material.IndexedPicture(cel, 0, DefaultPalette); }),
                  material.CelProblem(cel));
        continue;
      }
      EXPECT_EQ(Pixels(*material.IndexedPicture(cel, 0, DefaultPalette)),
                Pixels(*TMaterial(whole).IndexedPicture(cel, 0, DefaultPalette)))
          << cut.keep << " cel " << cel;
    }
  }
  const TMaterial full(whole);
  ASSERT_TRUE(full.Palette().has_value());
  EXPECT_EQ((*full.Palette())[767], 0x42);
}

// The first picture is cel 0 at full size, taken as far as the file holds its pixels when only
// they are cut; everything before them must be there.
TEST(MaterialTest, TheFirstPictureTakesACutTextureAsFarAsItGoes) {
  MatParts parts;
  parts.textures = {PatternTexture(0, 8, 4, 2), PatternTexture(1, 2, 2)};
  parts.textures[0].transparent = true;
  const Bytes whole = fixture::Material(parts);
  // Cel 0's pixels start after the header, two records and one texture header, at byte 180. Its 8
  // x 4 level 0 is 32 bytes.
  const std::size_t pixels = 76 + 2 * 40 + 24;
  const struct {
    std::size_t keep;
    std::size_t present;  // of the picture's 32 bytes
    const char* error;
  } cases[] = {
      {whole.size(), 32, ""},
      // Level 1 and the next texture are cut: the picture is whole.
      {pixels + 32, 32, ""},
      {pixels + 20, 20, ""},
      {pixels, 0, ""},
      {pixels - 1, 0, "MAT file is cut short: the file ends before texture 0"},
      {76 + 40, 0, "MAT file is cut short: it holds the records of 1 of its 2 cels"},
      {75, 0, "MAT file is cut short: its header needs 76 bytes, the file holds 75"},
  };
  for (const auto& c : cases) {
    const TMaterial material(
        Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.keep)));
    if (*c.error) {
      // If the file is cut before the pixels start, FirstPicture throws rather than giving zero
      // present bytes.
      EXPECT_EQ(ErrorOf([&] { material.FirstPicture(); }), c.error) << c.keep;
      continue;
    }
    const TFirstPicture first = material.FirstPicture();
    EXPECT_EQ(first.cel.format, TTextureFormat::kIndexedTransparent) << c.keep;
    EXPECT_EQ(first.cel.size.width, 8) << c.keep;
    EXPECT_EQ(first.cel.size.height, 4) << c.keep;
    EXPECT_EQ(first.cel.mip_count, 2u) << c.keep;
    EXPECT_EQ(first.pixels, pixels) << c.keep;
    EXPECT_EQ(first.size, 32u) << c.keep;
    EXPECT_EQ(first.present, c.present) << c.keep;
  }

  // A colour MAT's picture has no pixels; a texture MAT without cels, none at all; a picture that
  // lacks more than is sensible is refused.
  const TFirstPicture colour = TMaterial(fixture::ColourMat(9)).FirstPicture();
  EXPECT_EQ(colour.cel.format, TTextureFormat::kColour);
  EXPECT_EQ(colour.cel.colour_index, 9);
  EXPECT_EQ(colour.Missing(), 0u);
  EXPECT_EQ(ErrorOf([] { TMaterial(fixture::TextureMat(2, 2, Bytes(4, 1), 0)).FirstPicture(); }),
            "MAT file is damaged: its header names 0 cels");
  EXPECT_EQ(ErrorOf([] { TMaterial(fixture::TextureMat(8192, 4096, Bytes(1, 1))).FirstPicture(); }),
            "MAT file is cut short: a 8192 x 4096 texture needs 33554432 bytes, the file holds 1");
  const TFirstPicture most = TMaterial(fixture::TextureMat(4096, 4096, Bytes(1, 1))).FirstPicture();
  EXPECT_EQ(most.Missing(), 4096u * 4096 - 1);
  MatParts deep;
  deep.bits = 16;
  deep.textures = {PatternTexture(0, 4, 4, 1, 16)};
  Bytes cut16 = fixture::Material(deep);
  // The 4 x 4 16-bit level is 32 bytes. Cutting 6 bytes gives Missing() of 6, so size, present and
  // Missing count bytes, not pixels.
  cut16.resize(cut16.size() - 6);
  const TFirstPicture sixteen = TMaterial(cut16).FirstPicture();
  EXPECT_EQ(sixteen.cel.format, TTextureFormat::kRgb565);
  EXPECT_EQ(sixteen.size, 32u);
  EXPECT_EQ(sixteen.Missing(), 6u);
}

// Nothing is made from a count, size or offset before the file is known to hold it: absurd values
// end in a message at once, whatever they would cost.
TEST(MaterialTest, AbsurdCountsAndSizesGiveMessagesNotAllocations) {
  // A header naming 2^31 - 1 cels keeps that count but reports the records as cut.
  MatParts many_cels;
  many_cels.textures = {PatternTexture(0, 2, 2)};
  many_cels.record_count = 0x7FFFFFFF;
  MatParts many_textures;
  many_textures.textures = {PatternTexture(0, 2, 2)};
  // An absurd texture count still lets the one cel read.
  many_textures.texture_count = 0x7FFFFFFF;
  MatParts huge;
  huge.textures = {MatTexture{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, false, 0, Bytes(100, 1)}};
  MatParts wide;
  // 70000 x 0 with three levels needs no pixel bytes. Texture 0 is refused for its width, while
  // texture 1 after it still reads.
  wide.textures = {MatTexture{70000, 0, 3, false, 0, {}}, PatternTexture(1, 2, 2)};
  MatParts negative;
  negative.textures = {PatternTexture(0, 2, 2)};
  negative.record_count = -1;
  MatParts negative_textures;
  negative_textures.textures = {PatternTexture(0, 2, 2)};
  negative_textures.texture_count = -3;
  MatParts deep;
  deep.bits = 16;
  deep.textures = {PatternTexture(0, 4, 4, 1000, 16)};
  // 4 * 4 * 2 + 2 * 2 * 2 + 2 = 42 bytes cover levels 4 x 4, 2 x 2 and 1 x 1. Every later level
  // halves to 0 x 0 and needs nothing, so 1000 levels read cleanly.
  deep.textures[0].pixels.resize(4 * 4 * 2 + 2 * 2 * 2 + 2);  // levels of 1 x 1 and then nothing
  MatParts wide_pixels;
  wide_pixels.bits = 24;
  wide_pixels.textures = {MatTexture{1, 1, 1, false, 0, Bytes(3, 0)}};
  struct Case {
    const char* what;
    MatParts parts;
    int cels;
    std::string problem;  // of cel 0
  };
  // For -1 cels, CelCount is 0 but cel 0 still has a message.
  const Case cases[] = {
      {"2^31 - 1 cels", many_cels, 0x7FFFFFFF,
       "MAT file is cut short: it holds the records of 1 of its 2147483647 cels"},
      {"2^31 - 1 textures", many_textures, 1, ""},
      {"2^32 - 1 pixels a side and as many levels", huge, 1,
       "MAT file is cut short: the file ends inside texture 0"},
      {"70000 pixels wide, no rows", wide, 2, "Texture 0 is too large to show: 70000 x 0 pixels"},
      {"-1 cels", negative, 0, "MAT file is damaged: its header names -1 cels"},
      {"-3 textures", negative_textures, 1, "MAT file is damaged: its header names -3 textures"},
      {"1000 mip levels", deep, 1, ""},
      {"24 bits a pixel", wide_pixels, 1, "24-bit textures are not supported"},
  };
  for (const Case& c : cases) {
    const TMaterial material(fixture::Material(c.parts));
    EXPECT_EQ(material.CelCount(), c.cels) << c.what;
    if (c.cels > 0 || !c.problem.empty()) {
      EXPECT_EQ(material.CelProblem(0), c.problem) << c.what;
    }
  }
  const TMaterial deep_material(fixture::Material(deep));
  EXPECT_EQ(deep_material.Cel(0).mip_count, 1000u);
  // Level 999 of the deep texture has width 0, and its picture holds no pixels.
  const TImageInfo last = deep_material.LevelSize(0, 999);
  EXPECT_EQ(last.width, 0);
  EXPECT_EQ(deep_material.TrueColourPicture(0, 2).width, 1);
  EXPECT_TRUE(deep_material.TrueColourPicture(0, 999).pixels.empty());
  EXPECT_EQ(TMaterial(fixture::Material(wide)).CelProblem(1), "");
}

TEST(MaterialTest, OnlyTheExactMagicIsAMat) {
  // Empty input, three bytes, lowercase, and a NUL where the space belongs are all refused with
  // the same message.
  for (const Bytes& bytes : {Bytes{}, Bytes{'M', 'A', 'T'}, Bytes{'m', 'a', 't', ' ', 0},
                             Bytes{'M', 'A', 'T', 0, 0, 0}}) {
    EXPECT_EQ(ErrorOf([&] { TMaterial material(bytes); }), "Not a MAT file");
  }
}

TEST(MaterialTest, ReadsTheRestOfAFileAndTellsSixteenBitTexturesApart) {
  MatParts parts;
  parts.bits = 16;
  parts.textures = {PatternTexture(3, 4, 2, 1, 16)};
  const Bytes sixteen = fixture::Material(parts);
  const struct {
    Bytes bytes;
    int bits;
  } cases[] = {{sixteen, 16},
               {fixture::PatternMat(4, 4), 8},
               {fixture::ColourMat(2), 8},
               // A header cut short says nothing of its pixels.
               {Bytes(sixteen.begin(), sixteen.begin() + 70), 8}};
  // Bits reports 16 only for the whole 16-bit file. Colour and 8-bit files give 8.
  for (const auto& c : cases) EXPECT_EQ(TMaterial(c.bytes).Bits(), c.bits);
  auto log = std::make_shared<MemoryFileLog>();
  MemoryFile file(sixteen, log);
  // Constructing from a MemoryFile keeps the whole contents, and Bytes() returns them unchanged.
  const TMaterial material(file);
  EXPECT_EQ(Bytes(material.Bytes().begin(), material.Bytes().end()), sixteen);
  EXPECT_EQ(material.TrueColourPicture(0, 0).width, 4);
}

TEST(MaterialTest, FormatsHaveTheirNames) {
  // Each TTextureFormat value has a fixed display text.
  EXPECT_STREQ(FormatText(TTextureFormat::kIndexed), "8-bit");
  EXPECT_STREQ(FormatText(TTextureFormat::kIndexedTransparent), "8-bit transparent");
  EXPECT_STREQ(FormatText(TTextureFormat::kRgb565), "16-bit 565");
  EXPECT_STREQ(FormatText(TTextureFormat::kArgb1555), "16-bit 1555");
  EXPECT_STREQ(FormatText(TTextureFormat::kColour), "colour");
}

}  // namespace
