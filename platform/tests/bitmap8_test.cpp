/*
 * Checks that TBitmap8 loads an 8-bit bitmap image from bytes and writes it back out. SmallImage
 * builds a valid 5 × 3 image by hand. The first two tests load it, read pixels and the colour
 * table, and compare the saved header fields and file. The last test damages one field of a fresh
 * copy at a time and expects the same refusal each time, with the bitmap left empty.
 */
#include "platform/bitmap8.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/byte_order.h"
#include "platform/errors.h"
#include "testing/fixtures.h"

namespace {

using fixture::Bytes;

// A 5 × 3 image as the picture code builds it: rows bottom first, padded to 8 bytes.
Bytes SmallImage() {
  // Each row is 8 bytes because 5 one-byte pixels are rounded up to the next multiple of 4.
  Bytes image(TBitmap8::kPixelOffset + 8 * 3, 0);
  image[0] = 'B';
  image[1] = 'M';
  PutLE32(&image[2], static_cast<std::uint32_t>(image.size()));
  PutLE32(&image[10], TBitmap8::kPixelOffset);
  // 40 is the info header size. Then come width 5 and height 3, which is positive and so means
  // rows bottom first, 1 plane and 8 bits per pixel.
  PutLE32(&image[14], 40);
  PutLE32(&image[18], 5);
  PutLE32(&image[22], 3);
  PutLE16(&image[26], 1);
  PutLE16(&image[28], 8);
  // The colour table starts at 54 (the 14-byte file header plus the 40-byte info header), 4 bytes
  // per entry with blue first. Blue equals the index, so entry 200 reads 200 at byte 800 of the
  // table.
  for (int i = 0; i < 256; ++i) image[54 + 4 * i] = static_cast<std::uint8_t>(i);  // blue = index
  for (int row = 0; row < 3; ++row) {
    // Each pixel holds 10 × stored row + x. Stored row 2 is the top, so ScanLine(0)[0] is 20, and
    // ScanLine(2) is stored row 0, whose x = 4 holds 4.
    for (int x = 0; x < 5; ++x)
      image[TBitmap8::kPixelOffset + 8 * row + x] = static_cast<std::uint8_t>(10 * row + x);
  }
  return image;
}

TEST(Bitmap8Test, LoadsRowsBottomUpAndSavesTheStandardHeader) {
  TBitmap8 bitmap;
  bitmap.LoadFromBmpImage(SmallImage());
  EXPECT_EQ(bitmap.Width(), 5);
  EXPECT_EQ(bitmap.Height(), 3);
  EXPECT_EQ(bitmap.ScanLine(0)[0], 20);  // the top row is stored last
  EXPECT_EQ(bitmap.ScanLine(2)[4], 4);
  EXPECT_EQ(bitmap.ColourTable()[4 * 200], 200);

  const Bytes& file = bitmap.BmpFileBytes();
  // 1078 is 54 header bytes plus 256 × 4 table bytes. Adding the 24 pixel bytes gives 1102, which
  // the size field at byte 2 must also hold.
  ASSERT_EQ(file.size(), 1078u + 24);
  EXPECT_EQ(GetLE32(&file[2]), 1102u);
  EXPECT_EQ(GetLE32(&file[14 + 20]), 24u);   // image size
  EXPECT_EQ(GetLE32(&file[14 + 32]), 256u);  // colours in use

  fixture::TempDir dir;
  bitmap.SaveToFile(dir / "small.bmp");
  EXPECT_EQ(fixture::ReadFileBytes(dir / "small.bmp"), file);
}

TEST(Bitmap8Test, ExtraBytesAfterTheRowsAreDropped) {
  Bytes image = SmallImage();
  // The 50 trailing bytes are not part of any row, so the saved file is still 1102 bytes.
  image.resize(image.size() + 50, 0xEE);
  TBitmap8 bitmap;
  bitmap.LoadFromBmpImage(image);
  EXPECT_EQ(bitmap.BmpFileBytes().size(), 1102u);
}

TEST(Bitmap8Test, RefusesImagesItCannotHold) {
  // Each case breaks one thing in a fresh copy: the length, the signature, the bit depth, the
  // compression, the header size, the row order, the row data, the width or the number of colours
  // used.
  const std::pair<const char*, std::function<void(Bytes&)>> cases[] = {
      {"too short", [](Bytes& b) { b.resize(100); }},
      {"not BM", [](Bytes& b) { b[1] = 'X'; }},
      {"24 bits per pixel", [](Bytes& b) { PutLE16(&b[28], 24); }},
      {"compressed", [](Bytes& b) { PutLE32(&b[30], 1); }},
      {"other header size", [](Bytes& b) { PutLE32(&b[14], 108); }},
      {"negative height", [](Bytes& b) { PutLE32(&b[22], static_cast<std::uint32_t>(-3)); }},
      {"rows missing", [](Bytes& b) { b.resize(b.size() - 1); }},
      {"huge width", [](Bytes& b) { PutLE32(&b[18], 0x7FFFFFFF); }},
      {"16 colours", [](Bytes& b) { PutLE32(&b[46], 16); }},
  };
  for (const auto& [what, damage] : cases) {
    Bytes image = SmallImage();
    damage(image);
    TBitmap8 bitmap;
    try {
      bitmap.LoadFromBmpImage(image);
      ADD_FAILURE() << what << ": accepted";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Bitmap image is not valid") << what;
    }
    // A refused load leaves nothing half loaded.
    EXPECT_TRUE(bitmap.Empty()) << what;
  }
}

}  // namespace
