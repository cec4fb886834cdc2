/*
 * Tests how TImageSource turns rows delivered one at a time, top first, into an 8-bit bitmap and
 * its BMP file bytes. FakeSource fills row k with k * 16 + x and can throw at a chosen row, so
 * tests can check the row order, the padding, the file sizes and how many rows were asked for. The
 * header test checks each field of the 1078-byte header and the red-green-blue to blue-green-red-0
 * colour table.
 */
#include "imaging/image_source.h"

#include <gtest/gtest.h>

#include "platform/byte_order.h"
#include "platform/errors.h"

namespace {

// Row k holds k * 16 + x at pixel x; it can be told to fail at one row.
class FakeSource : public TImageSource {
 public:
  // The default of -1 never equals rows_read, which starts at 0 and only grows, so such a source
  // never fails.
  FakeSource(std::uint16_t width, std::uint16_t height, int fail_at_row = -1)
      : fail_at_row_(fail_at_row) {
    info_.width = width;
    info_.height = height;
  }
  int rows_read = 0;

 protected:
  void ReadRow(std::uint8_t* row) override {
    // Throwing before the fill leaves the row untouched and rows_read unchanged.
    if (rows_read == fail_at_row_) throw Exception("read failed");
    for (int x = 0; x < info_.width; ++x) row[x] = static_cast<std::uint8_t>(rows_read * 16 + x);
    ++rows_read;
  }

 private:
  int fail_at_row_;
};

struct SizeCase {
  std::uint16_t width, height;
  std::size_t row_size, file_size;
};

TEST(GetBitmapTest, BuildsABottomUpImageWithPaddedRows) {
  // The file size is 1078 plus height times the row size, and the row size is the width rounded up
  // to a multiple of 4: 5 x 3 gives rows of 8 and 1078 + 24 = 1102. A zero height or width leaves
  // only the header.
  const SizeCase cases[] = {
      {64, 64, 64, 5174}, {5, 3, 8, 1102}, {1, 1, 4, 1082}, {4, 2, 4, 1086},
      {8, 1, 8, 1086},    {7, 0, 8, 1078}, {0, 3, 0, 1078},
  };
  for (const SizeCase& c : cases) {
    FakeSource source(c.width, c.height);
    const auto bitmap = source.GetBitmap();
    const auto& file = bitmap->BmpFileBytes();
    ASSERT_EQ(file.size(), c.file_size) << c.width << " x " << c.height;
    EXPECT_EQ(GetLE32(&file[2]), c.file_size);
    EXPECT_EQ(source.rows_read, c.height);
    if (c.height == 0 || c.width == 0) continue;
    // The top row delivered lies last in the file, the bottom row first.
    EXPECT_EQ(file[1078 + (c.height - 1) * c.row_size], 0);
    EXPECT_EQ(file[1078], static_cast<std::uint8_t>((c.height - 1) * 16));
    for (std::size_t pad = c.width; pad < c.row_size; ++pad)
      EXPECT_EQ(file[1078 + pad], 0) << "padding";
    // ScanLine counts from the top whatever the storage order, so top row 0 ends in width - 1.
    EXPECT_EQ(bitmap->ScanLine(0)[c.width - 1], c.width - 1);
  }
}

TEST(WriteBitmapHeaderTest, WritesTheStandardHeadersAndTheColourTable) {
  FakeSource source(5, 3);
  TPalette palette{};
  palette[0] = 10, palette[1] = 20, palette[2] = 30;
  palette[3 * 192] = 255, palette[3 * 192 + 2] = 255;
  source.SetPalette(palette);
  TMemoryStream stream;
  source.WriteBitmapHeader(stream);
  // The 1078 bytes are a 14-byte file header, a 40-byte info header and 256 four-byte colour
  // entries.
  ASSERT_EQ(stream.Size(), 1078u);
  const std::uint8_t* h = stream.Data();
  EXPECT_EQ(h[0], 'B');
  EXPECT_EQ(h[1], 'M');
  EXPECT_EQ(GetLE32(h + 2), 1102u);
  EXPECT_EQ(GetLE32(h + 6), 0u);
  EXPECT_EQ(GetLE32(h + 10), 1078u);
  // A positive height marks the rows as bottom-up.
  const std::uint32_t info[] = {40, 5, 3};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetLE32(h + 14 + 4 * i), info[i]);
  EXPECT_EQ(GetLE16(h + 26), 1);
  EXPECT_EQ(GetLE16(h + 28), 8);
  // Compression, image size, resolutions and the two colour counts are all zero.
  for (int off = 30; off < 54; off += 4) EXPECT_EQ(GetLE32(h + off), 0u) << off;
  // Red, green, blue become blue, green, red, 0.
  EXPECT_EQ((std::vector<int>(h + 54, h + 58)), (std::vector<int>{30, 20, 10, 0}));
  EXPECT_EQ((std::vector<int>(h + 54 + 4 * 192, h + 58 + 4 * 192)),
            (std::vector<int>{255, 0, 255, 0}));
}

TEST(SetPaletteTest, BeforeItEverythingIsBlack) {
  FakeSource source(4, 4);
  for (auto b : source.ColourTable()) ASSERT_EQ(b, 0);
  const auto bitmap = source.GetBitmap();
  for (std::size_t i = 0; i < 1024; ++i) ASSERT_EQ(bitmap->ColourTable()[i], 0);
}

TEST(GetBitmapTest, AFailingRowLeavesWithNoBitmap) {
  FakeSource source(4, 4, 2);
  try {
    source.GetBitmap();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "read failed");
  }
}

}  // namespace
