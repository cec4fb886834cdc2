/*
 * Checks the 24-bit BMP writer byte by byte. It tests the header fields at their fixed offsets and
 * the rows stored bottom first as blue, green, red, each padded with zeros to a multiple of four
 * bytes, over several sizes including empty ones. It then checks that saving writes the same bytes
 * as Bmp24FileBytes and that a path which cannot be created is reported.
 */
#include "imaging/bmp24_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/byte_order.h"
#include "testing/fixtures.h"

namespace {

using fixture::Bytes;

// A picture whose every pixel differs: red x, green y, blue x + y, alpha as given.
TRgbaImage Gradient(int width, int height, std::uint8_t alpha) {
  TRgbaImage image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = image.Row(y) + 4 * x;
      // Values are cast to bytes, but every picture here stays small enough that none wraps.
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = static_cast<std::uint8_t>(x + y);
      p[3] = alpha;
    }
  }
  return image;
}

TEST(Bmp24WriterTest, RowsBottomFirstInBlueGreenRedPaddedToFourBytes) {
  struct Case {
    int width, height;
    std::size_t row_size;
  };
  // A row is 3 × width bytes rounded up to four: width 5 gives 15, padded to 16, and width 4 gives
  // exactly 12. The 0 × 0 and 2 × 0 cases have no pixel rows but still get the 54-byte header.
  for (const Case& c : {Case{1, 1, 4}, Case{3, 2, 12}, Case{5, 3, 16}, Case{4, 7, 12},
                        Case{0, 0, 0}, Case{2, 0, 8}}) {
    // A transparent picture keeps its colours: BMP has no alpha.
    const Bytes bmp = Bmp24FileBytes(Gradient(c.width, c.height, 0));
    // 54 is the 14-byte file header plus the 40-byte info header; for 3 × 2 the size is 54 + 12 ×
    // 2 = 78.
    const std::size_t size = 54 + c.row_size * static_cast<std::size_t>(c.height);
    ASSERT_EQ(bmp.size(), size) << c.width << " x " << c.height;
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(GetLE32(&bmp[2]), size);
    EXPECT_EQ(GetLE32(&bmp[10]), 54u);
    EXPECT_EQ(GetLE32(&bmp[14]), 40u);
    EXPECT_EQ(GetLE32Signed(&bmp[18]), c.width);
    EXPECT_EQ(GetLE32Signed(&bmp[22]), c.height);
    EXPECT_EQ(GetLE16(&bmp[26]), 1);
    EXPECT_EQ(GetLE16(&bmp[28]), 24);
    EXPECT_EQ(GetLE32(&bmp[30]), 0u);  // no compression
    EXPECT_EQ(GetLE32(&bmp[34]), c.row_size * static_cast<std::size_t>(c.height));
    EXPECT_EQ(GetLE32(&bmp[46]), 0u);  // no colour table
    for (int y = 0; y < c.height; ++y) {
      // Picture row y is stored as file row height − 1 − y, since rows are written bottom first.
      const std::size_t row = 54 + c.row_size * static_cast<std::size_t>(c.height - 1 - y);
      for (int x = 0; x < c.width; ++x) {
        const std::size_t at = row + 3 * static_cast<std::size_t>(x);
        EXPECT_EQ(bmp[at], x + y);
        EXPECT_EQ(bmp[at + 1], y);
        EXPECT_EQ(bmp[at + 2], x);
      }
      // Every byte between 3 × width and row_size must be a zero pad byte.
      for (std::size_t pad = 3 * static_cast<std::size_t>(c.width); pad < c.row_size; ++pad)
        EXPECT_EQ(bmp[row + pad], 0);
    }
  }
}

TEST(Bmp24WriterTest, SavingWritesTheSameBytesAndSaysWhenItCannot) {
  fixture::TempDir dir;
  const TRgbaImage image = Gradient(6, 5, 255);
  SaveBmp24File(image, dir / "a.bmp");
  EXPECT_EQ(fixture::ReadFileBytes(dir / "a.bmp"), Bmp24FileBytes(image));
  const std::string nowhere = dir / "no/such/folder/a.bmp";
  EXPECT_EQ(fixture::ErrorMessage([&] { SaveBmp24File(image, nowhere); }),
            "Cannot create file " + nowhere);
  // A failed save must leave no file behind.
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

}  // namespace
