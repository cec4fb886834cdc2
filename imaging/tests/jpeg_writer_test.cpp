/*
 * Tests CompressJpeg and SaveJpegFile over 8-bit bitmaps and over true-colour TRgbaImage pictures.
 * Small image sources make the input: blocks of one index each, a flat index 7, or pseudo-random
 * noise. The output is decoded again with libjpeg to check its size, its JFIF marker, its baseline
 * sequential coding, its colours and its quality-30 tables. It is also compared byte for byte with
 * what libjpeg's own memory destination writes for the same RGB rows. Further tests cover large
 * pictures, many threads, libjpeg's refusals, empty pictures, and file writes that keep the old
 * file when encoding fails.
 */
#include "imaging/jpeg_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "imaging/image_source.h"
#include "imaging/palette.h"
#include "platform/errors.h"
#include "testing/fixtures.h"
#include "testing/reference_jpeg.h"

namespace {

namespace fs = std::filesystem;

// A picture of 16 × 16 blocks (one JPEG colour block each), block (bx, by) of palette index
// blocks[by][bx], coloured with the built-in palette.
class BlockSource : public TImageSource {
 public:
  // The width comes from the first block row only, at 16 pixels per block.
  explicit BlockSource(std::vector<std::vector<std::uint8_t>> blocks) : blocks_(std::move(blocks)) {
    info_.width = static_cast<std::uint16_t>(blocks_.front().size() * 16);
    info_.height = static_cast<std::uint16_t>(blocks_.size() * 16);
    SetPalette(DefaultPalette);
  }

 protected:
  void ReadRow(std::uint8_t* row) override {
    // y_ counts the rows delivered, so each call fills the next row down; y_ / 16 and x / 16 pick
    // the block.
    for (int x = 0; x < info_.width; ++x) row[x] = blocks_[y_ / 16][x / 16];
    ++y_;
  }

 private:
  std::vector<std::vector<std::uint8_t>> blocks_;
  int y_ = 0;
};

// Any size, every pixel index 7.
class FlatSource : public TImageSource {
 public:
  FlatSource(std::uint16_t width, std::uint16_t height) {
    info_.width = width;
    info_.height = height;
    SetPalette(DefaultPalette);
  }

 protected:
  void ReadRow(std::uint8_t* row) override {
    for (int x = 0; x < info_.width; ++x) row[x] = 7;
  }
};

// Two rows of three blocks make a 48 x 32 picture, with indices spread over the palette.
const std::vector<std::vector<std::uint8_t>> kBlocks = {{1, 40, 80}, {120, 160, 250}};

std::unique_ptr<TBitmap8> BlockBitmap() {
  return BlockSource(kBlocks).GetBitmap();
}

struct Decoded {
  int width = 0;
  int height = 0;
  int components = 0;
  bool progressive = false;
  bool jfif = false;
  std::vector<std::uint8_t> rgb;
  std::vector<std::vector<unsigned>> quant_tables;  // natural order, as libjpeg keeps them
};

// Reads the header first, because the components, the progressive flag, the JFIF marker and the
// quantisation tables are all known then. It then asks for RGB output and reads one scanline at a
// time into rgb, at output_scanline * width * 3.
Decoded Decode(const std::vector<std::uint8_t>& bytes) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  Decoded d;
  d.components = cinfo.num_components;
  d.progressive = cinfo.progressive_mode;
  d.jfif = cinfo.saw_JFIF_marker;
  // Slots the file does not define stay null and are skipped, so only the tables the JPEG holds
  // are compared.
  for (const JQUANT_TBL* table : cinfo.quant_tbl_ptrs) {
    if (table == nullptr) continue;
    d.quant_tables.emplace_back(table->quantval, table->quantval + DCTSIZE2);
  }
  // The output colour space must be set between jpeg_read_header and jpeg_start_decompress to take
  // effect.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  d.width = static_cast<int>(cinfo.output_width);
  d.height = static_cast<int>(cinfo.output_height);
  d.rgb.resize(static_cast<std::size_t>(d.width) * d.height * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = d.rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * d.width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return d;
}

// The tables libjpeg makes for its defaults at quality 30, baseline-limited.
std::vector<std::vector<unsigned>> Quality30Tables() {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  cinfo.in_color_space = JCS_RGB;
  cinfo.input_components = 3;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 30, TRUE);
  std::vector<std::vector<unsigned>> tables;
  for (const JQUANT_TBL* table : cinfo.quant_tbl_ptrs) {
    if (table == nullptr) continue;
    tables.emplace_back(table->quantval, table->quantval + DCTSIZE2);
  }
  jpeg_destroy_compress(&cinfo);
  return tables;
}

// Looks for a 0xFF followed by the marker byte anywhere in the bytes.
bool HasMarker(const std::vector<std::uint8_t>& bytes, std::uint8_t marker) {
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == marker) return true;
  }
  return false;
}

TEST(CompressJpegTest, BaselineColourJfifAtQuality30) {
  const auto bytes = CompressJpeg(*BlockBitmap());
  const Decoded d = Decode(bytes);
  EXPECT_EQ(d.width, 48);
  EXPECT_EQ(d.height, 32);
  EXPECT_EQ(d.components, 3);
  EXPECT_FALSE(d.progressive);
  EXPECT_TRUE(d.jfif);
  EXPECT_TRUE(HasMarker(bytes, 0xC0));  // SOF0: baseline sequential
  EXPECT_EQ(d.quant_tables, Quality30Tables());
  ASSERT_EQ(d.quant_tables.size(), 2u);
  // Quality 30 scales the standard tables by 5000 / 30 = 166 %: 16 becomes 27, 17 becomes 28.
  EXPECT_EQ(d.quant_tables[0][0], 27u);
  EXPECT_EQ(d.quant_tables[1][0], 28u);
}

// Each block decodes near its palette colour, in its place: rows go top first, red is red.
TEST(CompressJpegTest, ColoursStayNearThePaletteAndInPlace) {
  const Decoded d = Decode(CompressJpeg(*BlockBitmap()));
  for (std::size_t by = 0; by < kBlocks.size(); ++by) {
    for (std::size_t bx = 0; bx < kBlocks[by].size(); ++bx) {
      // Samples each block's centre at (8, 8), away from the edges that compression blurs. For
      // block (1, 0) in the 48-wide picture this gives (8 * 48 + 24) * 3 = 1224.
      const std::size_t at = ((by * 16 + 8) * static_cast<std::size_t>(d.width) + bx * 16 + 8) * 3;
      for (int c = 0; c < 3; ++c) {
        // Compression is lossy, so each channel may differ by up to 8.
        EXPECT_NEAR(d.rgb[at + c], DefaultPalette[3 * kBlocks[by][bx] + c], 8)
            << "block " << bx << "," << by << " channel " << c;
      }
    }
  }
}

// Output depends only on the picture: the same bitmap twice, and a freshly built equal one, give
// the same bytes.
TEST(CompressJpegTest, SamePictureSameBytes) {
  const auto bitmap = BlockBitmap();
  const auto first = CompressJpeg(*bitmap);
  EXPECT_EQ(CompressJpeg(*bitmap), first);
  EXPECT_EQ(CompressJpeg(*BlockBitmap()), first);
}

// Every pixel its own index: too busy to compress well.
class NoiseSource : public TImageSource {
 public:
  NoiseSource(std::uint16_t width, std::uint16_t height, const TPalette& palette = DefaultPalette) {
    info_.width = width;
    info_.height = height;
    SetPalette(palette);
  }

 protected:
  void ReadRow(std::uint8_t* row) override {
    for (int x = 0; x < info_.width; ++x) {
      // A linear congruential step from the fixed seed 1, so every NoiseSource of a size gives the
      // same pixels; bits 16 to 23 become the index.
      state_ = state_ * 1103515245u + 12345u;
      row[x] = static_cast<std::uint8_t>(state_ >> 16);
    }
  }

 private:
  std::uint32_t state_ = 1;
};

// libjpeg's own memory destination, fed the bitmap's colours row by row, top first.
std::vector<std::uint8_t> ReferenceJpeg(const TBitmap8& bitmap) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const std::uint8_t* entry = bitmap.ColourTable() + 4 * bitmap.ScanLine(y)[x];
      rgb.insert(rgb.end(), {entry[2], entry[1], entry[0]});
    }
  }
  return fixture::ReferenceJpeg(rgb, bitmap.Width(), bitmap.Height());
}

TEST(CompressJpegTest, SameBytesAsLibjpegsOwnMemoryDestination) {
  // The 13 x 7 noise picture has sides that are not whole blocks.
  for (const auto& bitmap : {BlockBitmap(), NoiseSource(13, 7).GetBitmap()}) {
    EXPECT_EQ(CompressJpeg(*bitmap), ReferenceJpeg(*bitmap));
  }
}

// A file larger than the first output block makes the destination grow without losing a byte.
TEST(CompressJpegTest, LargePictureGrowsTheOutput) {
  const auto bitmap = NoiseSource(1024, 1024).GetBitmap();
  const auto bytes = CompressJpeg(*bitmap);
  // Beyond four times 64 KiB of output.
  EXPECT_GT(bytes.size(), 4u * 64 * 1024);
  EXPECT_EQ(bytes, ReferenceJpeg(*bitmap));
  const Decoded d = Decode(bytes);
  EXPECT_EQ(d.width, 1024);
  EXPECT_EQ(d.height, 1024);
}

// The bitmap's colours as a true-colour picture, with an alpha that must make no difference.
TRgbaImage RgbaOf(const TBitmap8& bitmap) {
  TRgbaImage image(bitmap.Width(), bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const std::uint8_t* entry = bitmap.ColourTable() + 4 * bitmap.ScanLine(y)[x];
      std::uint8_t* pixel = image.Row(y) + 4 * x;
      pixel[0] = entry[2];
      pixel[1] = entry[1];
      pixel[2] = entry[0];
      pixel[3] = static_cast<std::uint8_t>(x * 37 + y);
    }
  }
  return image;
}

TEST(CompressJpegTest, ATrueColourPictureGivesTheBytesOfItsRgbRows) {
  for (const auto& bitmap : {BlockBitmap(), NoiseSource(13, 7).GetBitmap(),
                             NoiseSource(1, 1).GetBitmap(), NoiseSource(301, 45).GetBitmap()}) {
    const TRgbaImage image = RgbaOf(*bitmap);
    EXPECT_EQ(CompressJpeg(image), ReferenceJpeg(*bitmap)) << bitmap->Width();
  }
}

TEST(SaveJpegFileTest, WritesATrueColourPicture) {
  fixture::TempDir dir;
  const std::string path = dir.Write("torch.jpg", "old");
  const TRgbaImage image = RgbaOf(*BlockBitmap());
  SaveJpegFile(image, path);
  EXPECT_EQ(fixture::ReadFileBytes(path), CompressJpeg(*BlockBitmap()));
  // A 0 x 4 picture is refused, and the file written just before keeps its bytes.
  EXPECT_THROW(SaveJpegFile(TRgbaImage(0, 4), path), Exception);
  EXPECT_EQ(fixture::ReadFileBytes(path), CompressJpeg(*BlockBitmap()));
}

// Any colours, any size (bands of rows cut short, widths off the block size), on any thread and
// after whatever the thread's encoder compressed before: the bytes of the picture's RGB rows.
TEST(CompressJpegTest, TheBytesOfTheRgbRowsForAnyColoursSizesAndThreads) {
  // Random colours from another linear congruential generator, seeded with 99, taking its top
  // byte.
  TPalette palette;
  std::uint32_t state = 99;
  for (auto& byte : palette) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  // Heights that are not multiples of 16 cut the last band of rows short; widths such as 17, 300
  // and 7 are off the block size.
  const std::pair<std::uint16_t, std::uint16_t> sizes[] = {{1, 1},   {17, 33}, {300, 16},
                                                           {64, 17}, {7, 200}, {1024, 300}};
  std::vector<std::unique_ptr<TBitmap8>> bitmaps;
  std::vector<fixture::Bytes> expected;
  for (const auto& [width, height] : sizes) {
    bitmaps.push_back(NoiseSource(width, height, palette).GetBitmap());
    expected.push_back(ReferenceJpeg(*bitmaps.back()));
  }
  // Starts at index first and wraps, so each thread encodes the pictures in a different order and
  // each one follows a different earlier encoding. Results are stored at index i, so they compare
  // with expected by position.
  const auto compress_all = [&](std::size_t first) {
    std::vector<fixture::Bytes> files(bitmaps.size());
    for (std::size_t n = 0; n < bitmaps.size(); ++n) {
      const std::size_t i = (first + n) % bitmaps.size();
      files[i] = CompressJpeg(*bitmaps[i]);
    }
    return files;
  };
  EXPECT_EQ(compress_all(0), expected);
  std::vector<std::vector<fixture::Bytes>> parallel(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < parallel.size(); ++t)
    threads.emplace_back([&, t] { parallel[t] = compress_all(t); });
  // Joining before the checks makes each thread's results complete and visible.
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < parallel.size(); ++t) EXPECT_EQ(parallel[t], expected) << t;
}

struct FailureCase {
  const char* what;
  std::uint16_t width, height;
  // The libjpeg message code the exception must name.
  int message;
};

// libjpeg's refusals come back as the JPEG component's error, and libjpeg prints nothing.
TEST(CompressJpegTest, LibjpegFailuresRaiseTheMessageNumber) {
  // Both sides lie just beyond what libjpeg accepts for a JPEG dimension.
  const FailureCase cases[] = {
      {"wider than JPEG allows", 65535, 1, JERR_IMAGE_TOO_BIG},
      {"taller than JPEG allows", 1, 65501, JERR_IMAGE_TOO_BIG},
  };
  for (const FailureCase& c : cases) {
    const auto bitmap = FlatSource(c.width, c.height).GetBitmap();
    // Capturing stderr shows that libjpeg's default message output is not used.
    testing::internal::CaptureStderr();
    try {
      CompressJpeg(*bitmap);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), "JPEG error #" + std::to_string(c.message)) << c.what;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
  }
  // The thread's encoder starts afresh after a failure.
  EXPECT_EQ(CompressJpeg(*BlockBitmap()), ReferenceJpeg(*BlockBitmap()));
}

// A JPEG cannot hold a picture without pixels: the message says so before libjpeg is asked.
TEST(CompressJpegTest, AnEmptyPictureIsRefusedWithItsSize) {
  const struct {
    std::uint16_t width, height;
    const char* message;
  } cases[] = {
      {0, 0, "An empty picture (0 x 0 pixels) cannot be saved as JPEG"},
      {0, 7, "An empty picture (0 x 7 pixels) cannot be saved as JPEG"},
      {9, 0, "An empty picture (9 x 0 pixels) cannot be saved as JPEG"},
  };
  for (const auto& c : cases) {
    const auto bitmap = FlatSource(c.width, c.height).GetBitmap();
    EXPECT_EQ(fixture::ErrorMessage([&] { CompressJpeg(*bitmap); }), c.message);
    // The true-colour path refuses with the same message.
    EXPECT_EQ(fixture::ErrorMessage([&] { CompressJpeg(TRgbaImage(c.width, c.height)); }),
              c.message);
  }
  // A default-constructed bitmap counts as 0 x 0.
  EXPECT_EQ(fixture::ErrorMessage([] { CompressJpeg(TBitmap8{}); }),
            "An empty picture (0 x 0 pixels) cannot be saved as JPEG");
}

TEST(SaveJpegFileTest, WritesTheCompressedBytesOverAnOldFile) {
  fixture::TempDir dir;
  const std::string path = dir.Write("torch.jpg", "old");
  const auto bitmap = BlockBitmap();
  SaveJpegFile(*bitmap, path);
  EXPECT_EQ(fixture::ReadFileBytes(path), CompressJpeg(*bitmap));
}

TEST(SaveJpegFileTest, AFolderThatDoesNotExistCannotBeCreated) {
  fixture::TempDir dir;
  // The missing subfolder is not created, and the message names the whole path.
  const std::string path = dir / "missing/torch.jpg";
  try {
    SaveJpegFile(*BlockBitmap(), path);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + path);
  }
}

TEST(SaveJpegFileTest, AnEncoderFailureKeepsTheOldFile) {
  fixture::TempDir dir;
  const std::string path = dir.Write("torch.jpg", "old");
  // Encoding fails before the file is touched.
  EXPECT_THROW(SaveJpegFile(*FlatSource(0, 0).GetBitmap(), path), Exception);
  EXPECT_EQ(fixture::ReadFileBytes(path), fixture::Bytes({'o', 'l', 'd'}));
  // The folder holds only the old file, so no temporary or partial file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

}  // namespace
