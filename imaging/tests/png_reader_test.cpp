/*
 * Tests ReadPng on files that fixture::Png builds from a PngPicture description. Every colour type
 * and bit depth, plain and interlaced, must come out as 8-bit RGBA; palette files must also keep
 * their indices and table; damaged or oversized files must be refused with an exact message. Both
 * parameterised suites name each instance after its case's name field.
 */
#include "imaging/png_reader.h"

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/byte_order.h"
#include "testing/fixtures.h"

namespace {

using fixture::Bytes;
using fixture::PngPicture;

// The RGBA bytes of a picture, for whole-value comparison.
Bytes Rgba(const TPictureFile& picture) {
  // Four bytes per pixel, rows one after another.
  return picture.image.pixels;
}

// A file description and the RGBA bytes ReadPng must give for it.
struct ColourCase {
  const char* name;
  PngPicture png;
  Bytes rgba;  // what the reader gives, pixel after pixel
};

class PngColourTypeTest : public testing::TestWithParam<ColourCase> {};

TEST_P(PngColourTypeTest, GivesEveryPixelAsRgba) {
  const ColourCase& c = GetParam();
  // Each case is read twice, so both row layouts must decode to the same pixels.
  for (const bool interlaced : {false, true}) {
    PngPicture png = c.png;
    png.interlaced = interlaced;
    const TPictureFile picture = ReadPng(fixture::Png(png));
    EXPECT_EQ(picture.image.width, png.width);
    EXPECT_EQ(picture.image.height, png.height);
    EXPECT_EQ(Rgba(picture), c.rgba) << (interlaced ? "interlaced" : "plain");
    // Indexed holds for palette files at any depth and for no other colour type.
    EXPECT_EQ(picture.Indexed(), png.colour_type == PNG_COLOR_TYPE_PALETTE);
  }
}

// Worked 16-bit reductions: in rgb16, 0x0101 / 257 is 1 and 0x0080 (128 / 257 ≈ 0.498) is 0; in
// grey_alpha16 the alpha 0x8000 is 127.502... and so 128. In rgb16_key the second pixel's red
// 0x1001 also reduces to 16, yet only the first pixel equals the 16-bit key and turns transparent.
// Tables are three bytes an entry: in palette1 index 1 is (40, 50, 60), palette4's index 15 lies
// past its two entries, and palette8_trns gives alphas to entries 0 and 1 only, so entry 2 stays
// 255.
INSTANTIATE_TEST_SUITE_P(
    EveryColourTypeAndDepth, PngColourTypeTest,
    testing::Values(
        // Lower depths widen to the full range: 1 bit to 0 and 255, 2 bits in steps of 85, 4 in 17.
        ColourCase{"grey1",
                   {3, 1, PNG_COLOR_TYPE_GRAY, 1, {0, 1, 1}},
                   {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
        ColourCase{"grey2",
                   {4, 1, PNG_COLOR_TYPE_GRAY, 2, {0, 1, 2, 3}},
                   {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
        ColourCase{"grey4",
                   {2, 1, PNG_COLOR_TYPE_GRAY, 4, {1, 14}},
                   {17, 17, 17, 255, 238, 238, 238, 255}},
        ColourCase{
            "grey8", {2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 200}}, {7, 7, 7, 255, 200, 200, 200, 255}},
        // 16 bits to 8 by rounding v / 257: 0x8100 is 128.498..., 0x8101 128.502...
        ColourCase{"grey16",
                   {3, 1, PNG_COLOR_TYPE_GRAY, 16, {0x8100, 0x8101, 0xFFFF}},
                   {128, 128, 128, 255, 129, 129, 129, 255, 255, 255, 255, 255}},
        ColourCase{"grey_alpha8",
                   {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {9, 0, 250, 127}},
                   {9, 9, 9, 0, 250, 250, 250, 127}},
        ColourCase{"grey_alpha16",
                   {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x1234, 0x8000}},
                   {18, 18, 18, 128}},
        ColourCase{"rgb8",
                   {2, 2, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                   {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
        ColourCase{
            "rgb16", {1, 1, PNG_COLOR_TYPE_RGB, 16, {0x0101, 0xFEFF, 0x0080}}, {1, 254, 0, 255}},
        ColourCase{"rgba8",
                   {1, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
                   {1, 2, 3, 4, 5, 6, 7, 8}},
        ColourCase{"rgba16",
                   {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0xFFFF, 0, 0x8080, 0x7F00}},
                   {255, 0, 128, 127}},
        // Palette pictures at every depth; an index beyond the table is opaque black.
        ColourCase{"palette1",
                   {3, 1, PNG_COLOR_TYPE_PALETTE, 1, {1, 0, 1}, {10, 20, 30, 40, 50, 60}},
                   {40, 50, 60, 255, 10, 20, 30, 255, 40, 50, 60, 255}},
        ColourCase{"palette2",
                   {2, 1, PNG_COLOR_TYPE_PALETTE, 2, {3, 2}, Bytes(12, 7)},
                   {7, 7, 7, 255, 7, 7, 7, 255}},
        ColourCase{"palette4",
                   {2, 1, PNG_COLOR_TYPE_PALETTE, 4, {15, 1}, {1, 2, 3, 4, 5, 6}},
                   {0, 0, 0, 255, 4, 5, 6, 255}},
        ColourCase{
            "palette8_trns",
            {3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2}, {9, 9, 9, 8, 8, 8, 7, 7, 7}, {0, 100}},
            {9, 9, 9, 0, 8, 8, 8, 100, 7, 7, 7, 255}},
        // A tRNS colour key is compared at the file's own depth, before 16 bits are reduced.
        ColourCase{"grey8_key",
                   {2, 1, PNG_COLOR_TYPE_GRAY, 8, {5, 6}, {}, {}, {6}},
                   {5, 5, 5, 255, 6, 6, 6, 0}},
        ColourCase{"grey2_key",
                   {2, 1, PNG_COLOR_TYPE_GRAY, 2, {1, 2}, {}, {}, {1}},
                   {85, 85, 85, 0, 170, 170, 170, 255}},
        ColourCase{"rgb16_key",
                   {2,
                    1,
                    PNG_COLOR_TYPE_RGB,
                    16,
                    {0x1000, 0x2000, 0x3000, 0x1001, 0x2000, 0x3000},
                    {},
                    {},
                    {0x1000, 0x2000, 0x3000}},
                   {16, 32, 48, 0, 16, 32, 48, 255}}),
    [](const testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

// Every 16-bit grey appears once, one per pixel of a 256 × 256 picture, and its red byte at 4 × v
// must lie within half a step of v / 257.
TEST(PngReaderTest, SixteenBitsRoundToTheNearestEightBitValue) {
  PngPicture png{256, 256, PNG_COLOR_TYPE_GRAY, 16, {}};
  for (int v = 0; v < 65536; ++v) png.samples.push_back(static_cast<std::uint16_t>(v));
  const TPictureFile picture = ReadPng(fixture::Png(png));
  for (int v = 0; v < 65536; ++v) {
    const double exact = v / 257.0;
    const int got = picture.image.pixels[4 * static_cast<std::size_t>(v)];
    ASSERT_LE(std::abs(got - exact), 0.5) << v;
  }
}

// Four-bit indices come back one per byte, and the 9-byte table makes 3 colours; without tRNS
// index 0 is opaque.
TEST(PngReaderTest, APalettePictureKeepsItsIndicesAndTable) {
  const Bytes table = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const TPictureFile picture =
      ReadPng(fixture::Png({2, 2, PNG_COLOR_TYPE_PALETTE, 4, {2, 0, 1, 2}, table}));
  EXPECT_EQ(picture.indices, Bytes({2, 0, 1, 2}));
  EXPECT_EQ(picture.colour_table, table);
  EXPECT_EQ(picture.ColourCount(), 3);
  EXPECT_EQ(picture.index_zero_alpha, 255);
  // tRNS marks index 0 see-through though no pixel uses it.
  const TPictureFile keyed =
      ReadPng(fixture::Png({1, 1, PNG_COLOR_TYPE_PALETTE, 8, {1}, table, {0}}));
  EXPECT_EQ(keyed.index_zero_alpha, 0);
  // Index 1 is table bytes 3 to 5, fully opaque because tRNS gives an alpha to index 0 alone.
  EXPECT_EQ(keyed.image.pixels, Bytes({4, 5, 6, 255}));
  // A truecolour picture leaves indices empty.
  EXPECT_TRUE(ReadPng(fixture::Png({1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}})).indices.empty());
}

struct DamageCase {
  const char* name;
  Bytes file;
  std::string message;
};

class PngDamageTest : public testing::TestWithParam<DamageCase> {};

TEST_P(PngDamageTest, IsRefusedWithAMessage) {
  // ErrorMessage runs the read and returns the text of what it throws, which must match exactly.
  EXPECT_EQ(fixture::ErrorMessage([&] { ReadPng(GetParam().file); }), GetParam().message);
}

// Keeps the first size bytes: 8 is the signature alone, 20 stops inside IHDR's data.
Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// A good picture of 16 × 16 RGB, each pixel different, so that it does not compress to nothing.
Bytes Good() {
  PngPicture png{16, 16, PNG_COLOR_TYPE_RGB, 8, {}};
  for (int i = 0; i < 16 * 16 * 3; ++i)
    png.samples.push_back(static_cast<std::uint16_t>(i * 37 % 256));
  return fixture::Png(png);
}

// The IHDR of a good picture given other sides, its CRC made right again.
Bytes WithSides(std::uint32_t width, std::uint32_t height) {
  Bytes file = Good();
  // After the 8-byte signature, IHDR's length and type, its data starts at byte 16: big-endian
  // width in 16–19, height in 20–23.
  file[16] = static_cast<std::uint8_t>(width >> 24);
  file[17] = static_cast<std::uint8_t>(width >> 16);
  file[18] = static_cast<std::uint8_t>(width >> 8);
  file[19] = static_cast<std::uint8_t>(width);
  file[20] = static_cast<std::uint8_t>(height >> 24);
  file[21] = static_cast<std::uint8_t>(height >> 16);
  file[22] = static_cast<std::uint8_t>(height >> 8);
  file[23] = static_cast<std::uint8_t>(height);
  // The CRC covers the type and the 13 data bytes, 17 bytes from offset 12, and sits big-endian at
  // 29–32; a stale CRC would stop the read before the sides are judged.
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, &file[12], 17));
  for (int i = 0; i < 4; ++i) file[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return file;
}

Bytes WithByteFlipped(Bytes file, std::size_t at) {
  // XOR with 0x55 always changes the byte; at 30 it falls in IHDR's CRC.
  file[at] ^= 0x55;
  return file;
}

// cut_in_pixels drops 40 bytes, more than IEND's 12, so the cut reaches the image data. too_wide
// meets the reader's own limit of 65535 a side; the 60000 × 60000 case is refused with the file's
// actual size in its message.
INSTANTIATE_TEST_SUITE_P(
    DamagedFiles, PngDamageTest,
    testing::Values(
        DamageCase{"empty", {}, "Not a PNG file"},
        DamageCase{"bmp_bytes", fixture::Bmp({1, 1, 24, 40, 0, {}, 0, {}, {1, 2, 3}}),
                   "Not a PNG file"},
        DamageCase{"signature_only", Cut(Good(), 8), "PNG error: file is cut short"},
        DamageCase{"cut_in_ihdr", Cut(Good(), 20), "PNG error: file is cut short"},
        DamageCase{"cut_in_pixels", Cut(Good(), Good().size() - 40),
                   "PNG error: file is cut short"},
        DamageCase{"ihdr_crc", WithByteFlipped(Good(), 30), "PNG error: IHDR: CRC error"},
        DamageCase{"zero_width", WithSides(0, 16), "PNG error: Invalid IHDR data"},
        DamageCase{"too_wide", WithSides(70000, 1),
                   "A picture of 70000 x 1 pixels is too large for a texture (65535 a side at "
                   "most)"},
        DamageCase{"more_than_the_file_can_hold", WithSides(60000, 60000),
                   "PNG file is cut short: a 60000 x 60000 picture needs more data than " +
                       std::to_string(Good().size()) + " bytes can hold"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

}  // namespace
