/*
 * Checks that MatFileBytes turns a TMatContents (a pixel format plus texture blocks, each with its
 * own mip levels) into MAT bytes that other code reads back correctly. The bytes are read back
 * three ways: fixture::ReadMatFields to check header words, cel records and block fields; TMAT to
 * check the first cel's bitmap; and TMaterial to check every cel, level and 16-bit layout. Further
 * tests cover refusing a level of the wrong size and SaveMatFile writing the same bytes to disk.
 */
#include "imaging/mat_writer.h"

#include <gtest/gtest.h>

#include <memory>

#include "imaging/mat.h"
#include "imaging/material.h"
#include "messages/message_report.h"
#include "platform/errors.h"
#include "testing/fixtures.h"
#include "testing/memory_file.h"

namespace {

using fixture::Bytes;
using Words = std::vector<std::uint32_t>;

// Builds a block with `mips` levels, where level i holds (width >> i) * (height >> i) *
// bytes_a_pixel bytes counting up from `first` and wrapping at 256. For example, Block(4, 2, 2, 1,
// 10) gives level 0 as the eight bytes 10..17 and level 1 as the two bytes 10, 11. `first` is also
// stored in the block itself, and the first test finds it as the second word of the cel's record.
TMatTextureBlock Block(std::uint32_t width, std::uint32_t height, int mips, int bytes_a_pixel,
                       std::uint8_t first) {
  TMatTextureBlock block{width, height, false, first, {}};
  for (int i = 0; i < mips; ++i) {
    // Widening to size_t before multiplying keeps the byte count out of 32-bit arithmetic.
    Bytes level(std::size_t{width >> i} * (height >> i) * bytes_a_pixel);
    for (std::size_t p = 0; p < level.size(); ++p) level[p] = static_cast<std::uint8_t>(first + p);
    block.levels.push_back(level);
  }
  return block;
}

TEST(MatWriterTest, WritesEveryFieldAsTheGamesFilesHaveThem) {
  TMatContents mat{TMatPixelFormat::kIndexed, {Block(4, 2, 2, 1, 10), Block(2, 2, 1, 1, 50)}};
  mat.textures[1].transparent = true;
  const Bytes bytes = MatFileBytes(mat);
  // The expected size is a 76-byte header, two 40-byte records, then each block's 24-byte header
  // and its levels: 8 + 2 bytes for the 4 x 2 block with two levels, and 4 bytes for the 2 x 2
  // block.
  ASSERT_EQ(bytes.size(), 76u + 2 * 40 + 24 + 8 + 2 + 24 + 4);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MAT ");

  const fixture::MatFields fields = fixture::ReadMatFields(bytes);
  // The sixth word follows the pixel format: 8 here, and 16 for both 16-bit formats in the next
  // test.
  EXPECT_EQ(fields.header, Words({0x32, 2, 2, 2, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Type 8, the flat colour, the words the engine ignores, cel i showing texture i.
  EXPECT_EQ(fields.records[0],
            Words({8, 10, 0x3F800000, 0x3F800000, 0x3F800000, 0x3F800000, 0, 0, 0xBFF78482, 0}));
  // The second record carries its block's `first` value, and its tenth word names texture 1.
  EXPECT_EQ(fields.records[1][1], 50u);
  EXPECT_EQ(fields.records[1][9], 1u);

  ASSERT_EQ(fields.blocks.size(), 2u);
  const auto& first = fields.blocks[0];
  EXPECT_EQ(Words({first.width, first.height, first.transparent, first.unused, first.colour_key,
                   first.mips}),
            Words({4, 2, 0, 0, 0, 2}));
  EXPECT_EQ(first.levels, mat.textures[0].levels);
  const auto& second = fields.blocks[1];
  EXPECT_EQ(
      Words({second.width, second.height, second.transparent, second.colour_key, second.mips}),
      Words({2, 2, 1, 0, 1}));
  EXPECT_EQ(second.levels, mat.textures[1].levels);
}

TEST(MatWriterTest, SixteenBitHeadersStateTheGamesMasks) {
  struct Case {
    TMatPixelFormat format;
    Words header;
  };
  for (const Case& c :
       {Case{TMatPixelFormat::kRgb565, {0x32, 2, 1, 1, 1, 16, 5, 6, 5, 11, 5, 0, 3, 2, 3, 0, 0, 0}},
        Case{TMatPixelFormat::kArgb1555,
             {0x32, 2, 1, 1, 2, 16, 5, 5, 5, 10, 5, 0, 3, 3, 3, 1, 15, 7}}}) {
    const TMatContents mat{c.format, {Block(2, 2, 2, 2, 0)}};
    const fixture::MatFields fields = fixture::ReadMatFields(MatFileBytes(mat));
    EXPECT_EQ(fields.header, c.header);
    EXPECT_EQ(fields.blocks[0].levels, mat.textures[0].levels);  // 8 bytes, then 2
  }
}

// The 5-pixel width checks that TMAT's rows line up with the unpadded level. For example, row 2
// must be bytes 10..14 of level 0, which hold the values 17..21.
TEST(MatWriterTest, TheTextureReaderShowsTheFirstCel) {
  const TMatContents mat{TMatPixelFormat::kIndexed, {Block(5, 3, 1, 1, 7), Block(2, 2, 1, 1, 0)}};
  TMAT reader(std::make_unique<MemoryFile>(MatFileBytes(mat), std::make_shared<MemoryFileLog>()));
  reader.SetPalette(DefaultPalette);
  const auto bitmap = reader.GetBitmap();
  ASSERT_EQ(bitmap->Width(), 5);
  ASSERT_EQ(bitmap->Height(), 3);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(Bytes(bitmap->ScanLine(y), bitmap->ScanLine(y) + 5),
              Bytes(mat.textures[0].levels[0].begin() + 5 * y,
                    mat.textures[0].levels[0].begin() + 5 * y + 5));
  }
}

TEST(MatWriterTest, TheWholeMatReaderReadsEveryCelAndLevel) {
  std::vector<std::string> log;
  // The handler collects every message line. It is cleared at the end so that it does not outlive
  // `log`.
  SetMessageLogHandler([&](const TMessage& message) { log.push_back(message.Line()); });
  TMatContents indexed{TMatPixelFormat::kIndexed, {Block(8, 4, 3, 1, 7), Block(2, 2, 1, 1, 0)}};
  indexed.textures[1].transparent = true;
  const TMaterial material(MatFileBytes(indexed));
  ASSERT_EQ(material.CelsInFile(), 2);
  EXPECT_EQ(material.Cel(0).format, TTextureFormat::kIndexed);
  EXPECT_EQ(material.Cel(0).mip_count, 3u);
  EXPECT_EQ(material.Cel(1).format, TTextureFormat::kIndexedTransparent);
  EXPECT_EQ(material.TransparentIndex(1), std::optional<std::uint8_t>(0));
  // Cel 0 is 8 x 4 with three levels, so levels 0, 1 and 2 hold 32, 8 and 2 bytes.
  for (int level = 0; level < 3; ++level) {
    const auto bitmap = material.IndexedPicture(0, level, DefaultPalette);
    Bytes pixels;
    for (int y = 0; y < bitmap->Height(); ++y)
      pixels.insert(pixels.end(), bitmap->ScanLine(y), bitmap->ScanLine(y) + bitmap->Width());
    EXPECT_EQ(pixels, indexed.textures[0].levels[level]) << level;
  }

  // 16-bit: the header's masks are the games' own, so the reader decodes without a warning.
  for (const TMatPixelFormat format : {TMatPixelFormat::kRgb565, TMatPixelFormat::kArgb1555}) {
    TMatContents words{format, {Block(1, 1, 1, 2, 0)}};
    words.textures[0].transparent = format == TMatPixelFormat::kArgb1555;
    words.textures[0].levels[0] = {0x1F, 0x80};  // 565: blue 31, red 16; 1555: opaque blue 31
    const TMaterial true_colour(MatFileBytes(words));
    const TRgbaImage picture = true_colour.TrueColourPicture(0, 0);
    // In the 1 x 1 RGBA picture, bytes 2 and 3 are blue and alpha. Both being 255 means full blue
    // and opaque in either layout.
    EXPECT_EQ(picture.pixels[2], 255);
    EXPECT_EQ(picture.pixels[3], 255);
    EXPECT_EQ(true_colour.Cel(0).format, format == TMatPixelFormat::kRgb565
                                             ? TTextureFormat::kRgb565
                                             : TTextureFormat::kArgb1555);
  }
  // An empty log shows that neither 16-bit layout produced a warning.
  EXPECT_EQ(log, std::vector<std::string>());
  SetMessageLogHandler({});
}

TEST(MatWriterTest, ALevelOfTheWrongSizeIsRefused) {
  TMatContents mat{TMatPixelFormat::kIndexed, {Block(4, 4, 2, 1, 0)}};
  // Level 1 of a 4 x 4 block should hold 4 bytes. Dropping one byte makes MatFileBytes throw
  // instead of writing.
  mat.textures[0].levels[1].pop_back();
  EXPECT_EQ(fixture::ErrorMessage([&] { MatFileBytes(mat); }),
            "MAT texture level of the wrong size");
}

TEST(MatWriterTest, SavingReplacesTheFileWhole) {
  fixture::TempDir dir;
  // The file starts with other content, so the test sees the saved bytes replacing it. A path
  // through folders that do not exist gives the "Cannot create file" message with that path.
  const std::string path = dir.Write("a.mat", std::string("old"));
  const TMatContents mat{TMatPixelFormat::kIndexed, {Block(2, 2, 1, 1, 0)}};
  SaveMatFile(mat, path);
  EXPECT_EQ(fixture::ReadFileBytes(path), MatFileBytes(mat));
  EXPECT_EQ(fixture::ErrorMessage([&] { SaveMatFile(mat, dir / "no/such/folder/b.mat"); }),
            "Cannot create file " + dir / "no/such/folder/b.mat");
}

}  // namespace
