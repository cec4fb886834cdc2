#include "imaging/png_writer.h"

#include <png.h>

#include <gtest/gtest.h>

#include <memory>

#include "imaging/mat.h"
#include "imaging/palette.h"
#include "imaging/picture_export.h"
#include "platform/errors.h"
#include "testing/fixtures.h"
#include "vfs/disk_file.h"

namespace {

using fixture::Bytes;

struct Decoded {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0, palette_size = 0;
  png_color palette[256] = {};
  std::vector<Bytes> rows;
};

// Reads a PNG back with libpng, as any other program would.
Decoded Decode(const Bytes& file) {
  Decoded d;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  struct Source {
    const Bytes* bytes;
    std::size_t at = 0;
  } source{&file};
  png_set_read_fn(png, &source, [](png_structp p, png_bytep out, png_size_t n) {
    auto* s = static_cast<Source*>(png_get_io_ptr(p));
    std::copy_n(s->bytes->begin() + static_cast<std::ptrdiff_t>(s->at), n, out);
    s->at += n;
  });
  png_read_info(png, info);
  int interlace, compression, filter;
  png_get_IHDR(png, info, &d.width, &d.height, &d.bit_depth, &d.colour_type, &interlace,
               &compression, &filter);
  png_colorp palette = nullptr;
  png_get_PLTE(png, info, &palette, &d.palette_size);
  std::copy_n(palette, d.palette_size, d.palette);
  for (png_uint_32 y = 0; y < d.height; ++y) {
    Bytes row(d.width);
    png_read_row(png, row.data(), nullptr);
    d.rows.push_back(row);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return d;
}

std::unique_ptr<TBitmap8> Decode(const std::string& mat) {
  TMAT reader(std::make_unique<TDiskFile>(mat));
  reader.SetPalette(DefaultPalette);
  return reader.GetBitmap();
}

TEST(PngWriterTest, KeepsTheIndicesAndThePalette) {
  fixture::TempDir dir;
  const auto bitmap = Decode(dir.Write("odd.mat", fixture::PatternMat(37, 23)));
  const Decoded png = Decode(CompressPng(*bitmap));
  EXPECT_EQ(png.width, 37u);
  EXPECT_EQ(png.height, 23u);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png.palette_size, 256);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(png.palette[i].red, DefaultPalette[3 * i]) << i;
    EXPECT_EQ(png.palette[i].green, DefaultPalette[3 * i + 1]) << i;
    EXPECT_EQ(png.palette[i].blue, DefaultPalette[3 * i + 2]) << i;
  }
  for (int y = 0; y < 23; ++y) {
    EXPECT_EQ(png.rows[y], Bytes(bitmap->ScanLine(y), bitmap->ScanLine(y) + 37)) << "row " << y;
  }
}

TEST(PngWriterTest, TheSamePictureGivesTheSameBytes) {
  fixture::TempDir dir;
  const auto bitmap = Decode(dir.Write("a.mat", fixture::PatternMat(64, 64)));
  EXPECT_EQ(CompressPng(*bitmap), CompressPng(*bitmap));
  SavePicture(*bitmap, dir / "a.PNG");
  EXPECT_EQ(fixture::ReadFileBytes(dir / "a.PNG"), CompressPng(*bitmap));
}

TEST(PngWriterTest, AnEmptyPictureIsAPngError) {
  fixture::TempDir dir;
  const auto bitmap = Decode(dir.Write("empty.mat", fixture::TextureMat(0, 0, {})));
  try {
    CompressPng(*bitmap);
    FAIL() << "compressed";
  } catch (const Exception& e) {
    // libpng's own reason, not a made-up shortage of memory.
    EXPECT_EQ(std::string(e.what()), "PNG error: Invalid IHDR data");
  }
  EXPECT_THROW(CompressPng(TBitmap8()), Exception);
}

}  // namespace
