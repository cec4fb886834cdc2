#include "imaging/bmp_reader.h"

#include <gtest/gtest.h>

#include "testing/fixtures.h"

namespace {

using fixture::BmpPicture;
using fixture::Bytes;

struct BmpCase {
  const char* name;
  BmpPicture bmp;
  Bytes rgba;  // what the reader gives, pixel after pixel, top row first
};

class BmpLayoutTest : public testing::TestWithParam<BmpCase> {};

TEST_P(BmpLayoutTest, GivesEveryPixelAsRgba) {
  const BmpCase& c = GetParam();
  const TPictureFile picture = ReadBmp(fixture::Bmp(c.bmp));
  EXPECT_EQ(picture.image.width, c.bmp.width);
  EXPECT_EQ(picture.image.height, std::abs(c.bmp.height));
  EXPECT_EQ(picture.image.pixels, c.rgba);
  EXPECT_EQ(picture.Indexed(), c.bmp.bits == 8);
}

// Two entries of a colour table as stored: blue, green, red, 0.
const Bytes kTable = {30, 20, 10, 0, 60, 50, 40, 0};

INSTANTIATE_TEST_SUITE_P(
    EveryLayout, BmpLayoutTest,
    testing::Values(
        // 3 pixels of 3 bytes: rows padded to 12 bytes, stored bottom first.
        BmpCase{
            "bgr24_bottom_up",
            {3, 2, 24, 40, 0, {}, 0, {}, {3, 2, 1, 6, 5, 4, 9, 8, 7, 1, 1, 1, 2, 2, 2, 3, 3, 3}},
            {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255}},
        BmpCase{"bgr24_top_down",
                {1, -2, 24, 40, 0, {}, 0, {}, {3, 2, 1, 6, 5, 4}},
                {1, 2, 3, 255, 4, 5, 6, 255}},
        BmpCase{"bgr24_v5_header", {1, 1, 24, 124, 0, {}, 0, {}, {3, 2, 1}}, {1, 2, 3, 255}},
        // A fourth byte of 0 everywhere is a reserved byte, not alpha.
        BmpCase{"bgrx32_reserved_zero",
                {2, 1, 32, 40, 0, {}, 0, {}, {3, 2, 1, 0, 6, 5, 4, 0}},
                {1, 2, 3, 255, 4, 5, 6, 255}},
        BmpCase{"bgra32",
                {2, 1, 32, 40, 0, {}, 0, {}, {3, 2, 1, 0, 6, 5, 4, 200}},
                {1, 2, 3, 0, 4, 5, 6, 200}},
        // Masks after a 40-byte header; without an alpha mask the picture is opaque.
        BmpCase{"bitfields_after_header",
                {1, 1, 32, 40, 3, {}, 0, {0x000000FF, 0x0000FF00, 0x00FF0000}, {1, 2, 3, 99}},
                {1, 2, 3, 255}},
        // Masks inside a V5 header, alpha among them.
        BmpCase{"bitfields_v5_alpha",
                {1,
                 1,
                 32,
                 124,
                 3,
                 {},
                 0,
                 {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
                 {4, 3, 2, 1}},
                {1, 2, 3, 4}},
        // Narrow fields widen by rounding: 5 bits of 31 are 255, 16 are 132; 6 bits of 32 are 130.
        BmpCase{"bitfields_565",
                {1, 1, 32, 40, 3, {}, 0, {0xF800, 0x07E0, 0x001F}, {0x10, 0x84, 0, 0}},
                {132, 130, 132, 255}},
        // An 8-bit picture with a table of two entries; an index beyond it is opaque black.
        BmpCase{"indexed8",
                {3, 1, 8, 40, 0, kTable, 2, {}, {1, 0, 7}},
                {40, 50, 60, 255, 10, 20, 30, 255, 0, 0, 0, 255}},
        // No room for a table before the pixels: every index is beyond it.
        BmpCase{"indexed8_without_table",
                {2, 1, 8, 40, 0, {}, 0, {}, {0, 9}},
                {0, 0, 0, 255, 0, 0, 0, 255}},
        // OS/2: a 12-byte header and entries of three bytes.
        BmpCase{"os2_indexed8",
                {2, 1, 8, 12, 0, {30, 20, 10, 60, 50, 40}, 0, {}, {1, 0}},
                {40, 50, 60, 255, 10, 20, 30, 255}}),
    [](const testing::TestParamInfo<BmpCase>& info) { return info.param.name; });

TEST(BmpReaderTest, AnIndexedPictureKeepsItsIndicesAndTable) {
  const TPictureFile picture = ReadBmp(fixture::Bmp({2, 2, 8, 40, 0, kTable, 2, {}, {1, 0, 0, 1}}));
  EXPECT_EQ(picture.indices, Bytes({1, 0, 0, 1}));
  EXPECT_EQ(picture.colour_table, Bytes({10, 20, 30, 40, 50, 60}));
}

TEST(BmpReaderTest, AColourTableEndsWhereThePixelsBegin) {
  // Colours used says 0 (all 256), but the pixels follow the second entry.
  const TPictureFile picture = ReadBmp(fixture::Bmp({1, 1, 8, 40, 0, kTable, 0, {}, {1}}));
  EXPECT_EQ(picture.ColourCount(), 2);
  EXPECT_EQ(picture.image.pixels, Bytes({40, 50, 60, 255}));
}

struct DamageCase {
  const char* name;
  Bytes file;
  std::string message;
};

class BmpDamageTest : public testing::TestWithParam<DamageCase> {};

TEST_P(BmpDamageTest, IsRefusedWithAMessage) {
  EXPECT_EQ(fixture::ErrorMessage([&] { ReadBmp(GetParam().file); }), GetParam().message);
}

Bytes Good() {
  return fixture::Bmp({2, 2, 24, 40, 0, {}, 0, {}, Bytes(12, 9)});
}

Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

Bytes Png() {
  return fixture::Png({1, 1, 2, 8, {1, 2, 3}});
}

INSTANTIATE_TEST_SUITE_P(
    DamagedFiles, BmpDamageTest,
    testing::Values(
        DamageCase{"empty", {}, "Not a BMP file"}, DamageCase{"png_bytes", Png(), "Not a BMP file"},
        DamageCase{"header_of_20_bytes", fixture::Bmp({1, 1, 24, 20, 0, {}, 0, {}, {1, 2, 3}}),
                   "Not a BMP file"},
        DamageCase{"cut_in_header", Cut(Good(), 30), "BMP file is cut short"},
        DamageCase{"cut_in_pixels", Cut(Good(), Good().size() - 3), "BMP file is cut short"},
        DamageCase{"bits_16", fixture::Bmp({1, 1, 16, 40, 0, {}, 0, {}, {1, 2}}),
                   "BMP pictures of 16 bits per pixel are not read (8, 24 and 32 are)"},
        DamageCase{"bits_4", fixture::Bmp({2, 1, 4, 40, 0, {}, 0, {}, {0x12}}),
                   "BMP pictures of 4 bits per pixel are not read (8, 24 and 32 are)"},
        DamageCase{"rle8", fixture::Bmp({1, 1, 8, 40, 1, kTable, 2, {}, {0}}),
                   "Compressed BMP pictures are not read"},
        DamageCase{"bitfields_24", fixture::Bmp({1, 1, 24, 40, 3, {}, 0, {}, {1, 2, 3}}),
                   "Compressed BMP pictures are not read"},
        DamageCase{"zero_width", fixture::Bmp({0, 1, 24, 40, 0, {}, 0, {}, {}}),
                   "Picture has no pixels"},
        DamageCase{"too_high", fixture::Bmp({1, 70000, 24, 40, 0, {}, 0, {}, Bytes(4 * 70000)}),
                   "A picture of 1 x 70000 pixels is too large for a texture (65535 a side at "
                   "most)"},
        // A header that claims a picture far larger than the file: refused before any allocation.
        DamageCase{"absurd_height",
                   [] {
                     Bytes file = Good();
                     file[22] = 0xFF;
                     file[23] = 0xFF;
                     return file;
                   }(),
                   "BMP file is cut short"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

}  // namespace
