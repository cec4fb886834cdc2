/*
 * Tests the PNG writer by reading its output back with libpng and comparing size, depth, colour
 * type, palette, tRNS and every row with the source. Decode reads from a byte vector and gathers
 * libpng's errors and warnings into a problem string, so a clean file is one whose problem is
 * empty; Chunks and ChunkTypes walk the raw chunk list to check layout and IDAT sizes. NoiseSource
 * and NoiseImage build repeatable indexed and RGBA pictures from a linear congruential generator,
 * so encodings made twice, on several threads or through files can be compared byte for byte.
 */
#include "imaging/png_writer.h"

#include <png.h>

#include <gtest/gtest.h>

#include <csetjmp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "imaging/image_source.h"
#include "imaging/mat.h"
#include "imaging/palette.h"
#include "imaging/picture_export.h"
#include "imaging/png_encoder.h"
#include "platform/errors.h"
#include "testing/fixtures.h"
#include "vfs/disk_file.h"

namespace {

using fixture::Bytes;

// Rows are kept as libpng gives them with no transforms set: one index byte per pixel for an 8-bit
// palette picture, three or four bytes for RGB or RGBA.
struct Decoded {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  std::vector<png_color> palette;
  Bytes alpha;  // the tRNS entries of an indexed picture
  std::vector<Bytes> rows;
  std::string problem;  // libpng's error or warnings; empty when it read everything cleanly
};

// Reached from the error and read callbacks through libpng's error and io pointers: the jump
// target, the file, the read position and where messages go.
struct ReadState {
  std::jmp_buf jump;
  const Bytes* bytes;
  std::size_t at = 0;
  std::string* problem;
};

// Reads a PNG back with libpng, as any other program would, checking every CRC and the zlib
// stream's own check, and reading up to IEND.
Decoded Decode(const Bytes& file) {
  Decoded d;
  ReadState state{{}, &file, 0, &d.problem};
  png_structp png = png_create_read_struct(
      PNG_LIBPNG_VER_STRING, &state,
      [](png_structp p, png_const_charp message) {
        auto* s = static_cast<ReadState*>(png_get_error_ptr(p));
        *s->problem += std::string("error: ") + message;
        // libpng's error handler must not return; the jump lands at the setjmp below.
        std::longjmp(s->jump, 1);
      },
      [](png_structp p, png_const_charp message) {
        *static_cast<ReadState*>(png_get_error_ptr(p))->problem +=
            std::string("warning: ") + message + "; ";
      });
  png_infop info = png_create_info_struct(png);
  // A failing libpng call comes back here: the structures are freed and d is returned with the
  // error in problem.
  if (setjmp(state.jump)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return d;
  }
  // Any CRC error, in critical or ancillary chunks, ends the read as an error rather than a
  // warning.
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  // Lifts libpng's width and height limits to the largest PNG allows, so that no test picture is
  // refused for its size.
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_set_read_fn(png, &state, [](png_structp p, png_bytep out, png_size_t n) {
    auto* s = static_cast<ReadState*>(png_get_io_ptr(p));
    // Reading past the end becomes a libpng error, and so a problem, instead of going beyond the
    // vector.
    if (s->at + n > s->bytes->size()) png_error(p, "read past the end");
    std::copy_n(s->bytes->begin() + static_cast<std::ptrdiff_t>(s->at), n, out);
    s->at += n;
  });
  png_read_info(png, info);
  int interlace, compression, filter;
  png_get_IHDR(png, info, &d.width, &d.height, &d.bit_depth, &d.colour_type, &interlace,
               &compression, &filter);
  png_colorp palette = nullptr;
  int palette_size = 0;
  if (png_get_PLTE(png, info, &palette, &palette_size))
    d.palette.assign(palette, palette + palette_size);
  png_bytep alpha = nullptr;
  int alpha_size = 0;
  // For pictures without a palette, tRNS holds a colour key and alpha stays null; only per-entry
  // alphas are kept.
  if (png_get_tRNS(png, info, &alpha, &alpha_size, nullptr) && alpha)
    d.alpha.assign(alpha, alpha + alpha_size);
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  for (png_uint_32 y = 0; y < d.height; ++y) {
    Bytes row(row_bytes);
    png_read_row(png, row.data(), nullptr);
    d.rows.push_back(std::move(row));
  }
  // Reading on to IEND makes libpng check the remaining chunks and their CRCs.
  png_read_end(png, nullptr);
  // libpng stops at IEND, so trailing bytes are reported here.
  if (state.at != file.size()) d.problem += "bytes after IEND; ";
  png_destroy_read_struct(&png, &info, nullptr);
  return d;
}

struct Chunk {
  std::string type;
  std::size_t length;
};

// After the 8-byte signature each chunk is a 4-byte big-endian length, a 4-byte type, the data and
// a 4-byte CRC, so the next starts 12 + length bytes on; the walk ends when 12 bytes no longer
// fit.
std::vector<Chunk> Chunks(const Bytes& file) {
  std::vector<Chunk> chunks;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::size_t length = (std::size_t{file[at]} << 24) | (std::size_t{file[at + 1]} << 16) |
                               (std::size_t{file[at + 2]} << 8) | file[at + 3];
    chunks.push_back({std::string(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                  file.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                      length});
    at += 12 + length;
  }
  return chunks;
}

// The chunk types in file order, a run of IDAT chunks counted once.
std::vector<std::string> ChunkTypes(const Bytes& file) {
  std::vector<std::string> types;
  for (const Chunk& chunk : Chunks(file)) {
    // A type is added unless it is IDAT repeating the previous one: IHDR, PLTE, IDAT, IDAT, IEND
    // gives IHDR, PLTE, IDAT, IEND.
    if (types.empty() || types.back() != chunk.type || chunk.type != "IDAT")
      types.push_back(chunk.type);
  }
  return types;
}

std::uint32_t Noise(std::uint32_t& state) {
  // One linear congruential step, changing state in place, so a seed always yields the same
  // sequence.
  state = state * 1664525u + 1013904223u;
  return state >> 16;  // the low bits of this generator repeat soon
}

// Every pixel a pseudo-random index, with a palette of pseudo-random colours.
class NoiseSource : public TImageSource {
 public:
  // The palette takes the first 768 values from the seed; rows continue the same sequence.
  NoiseSource(std::uint16_t width, std::uint16_t height, std::uint32_t seed) : state_(seed) {
    info_.width = width;
    info_.height = height;
    TPalette palette;
    for (auto& byte : palette) byte = static_cast<std::uint8_t>(Noise(state_));
    SetPalette(palette);
  }

 protected:
  void ReadRow(std::uint8_t* row) override {
    // Runs of a few indices, so that the picture compresses somewhat, as textures do.
    for (int x = 0; x < info_.width; ++x)
      row[x] = static_cast<std::uint8_t>(x / 5 + (Noise(state_) % 4) * 60);
  }

 private:
  std::uint32_t state_;
};

// Of each seven bytes in order, three are noise and four follow i / 9; seed is a copy, so the same
// seed gives the same image.
TRgbaImage NoiseImage(int width, int height, std::uint32_t seed) {
  TRgbaImage image(width, height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = static_cast<std::uint8_t>(i % 7 < 3 ? Noise(seed) : i / 9);
  return image;
}

// The bitmap's colour table has four bytes per entry in blue, green, red order; the PNG palette is
// red, green, blue.
void ExpectPaletteOf(const Decoded& png, const TBitmap8& bitmap) {
  ASSERT_EQ(png.palette.size(), 256u);
  for (std::size_t i = 0; i < 256; ++i) {
    const std::uint8_t* entry = bitmap.ColourTable() + 4 * i;
    EXPECT_EQ(png.palette[i].red, entry[2]) << i;
    EXPECT_EQ(png.palette[i].green, entry[1]) << i;
    EXPECT_EQ(png.palette[i].blue, entry[0]) << i;
  }
}

// Each PNG row must equal the scan line, Width index bytes long.
void ExpectIndicesOf(const Decoded& png, const TBitmap8& bitmap) {
  ASSERT_EQ(png.rows.size(), static_cast<std::size_t>(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    ASSERT_EQ(png.rows[y], Bytes(bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width()))
        << "row " << y;
  }
}

// The rows libpng reads back: RGBA as it is, RGB without the alpha.
void ExpectPixelsOf(const Decoded& png, const TRgbaImage& image, bool with_alpha) {
  ASSERT_EQ(png.rows.size(), static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    Bytes expected;
    for (int x = 0; x < image.width; ++x)
      expected.insert(expected.end(), image.Row(y) + 4 * x,
                      image.Row(y) + 4 * x + (with_alpha ? 4 : 3));
    ASSERT_EQ(png.rows[y], expected) << "row " << y;
  }
}

// Chosen over the byte-vector Decode by its string argument: reads a MAT file from disk and
// decodes it with DefaultPalette.
std::unique_ptr<TBitmap8> Decode(const std::string& mat) {
  TMAT reader(std::make_unique<TDiskFile>(mat));
  reader.SetPalette(DefaultPalette);
  return reader.GetBitmap();
}

TEST(PngWriterTest, KeepsTheIndicesAndThePalette) {
  fixture::TempDir dir;
  const auto bitmap = Decode(dir.Write("odd.mat", fixture::PatternMat(37, 23)));
  const Decoded png = Decode(CompressPng(*bitmap));
  EXPECT_EQ(png.problem, "");
  EXPECT_EQ(png.width, 37u);
  EXPECT_EQ(png.height, 23u);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png.palette.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(png.palette[i].red, DefaultPalette[3 * i]) << i;
    EXPECT_EQ(png.palette[i].green, DefaultPalette[3 * i + 1]) << i;
    EXPECT_EQ(png.palette[i].blue, DefaultPalette[3 * i + 2]) << i;
  }
  ExpectIndicesOf(png, *bitmap);
  // Without a transparent index there is no tRNS, so every entry is opaque.
  EXPECT_TRUE(png.alpha.empty());
}

struct Size {
  std::uint16_t width, height;
};
// Single pixels, a single row and column, odd widths, 255 and 256, and a width over 1000.
const Size kSizes[] = {{1, 1}, {1, 9}, {9, 1}, {37, 23}, {255, 3}, {256, 256}, {1001, 17}};

// libpng reads back every picture exactly, whatever its size and colour type.
TEST(PngWriterTest, LibpngReadsBackEveryColourTypeAndSize) {
  // Each picture gets a new seed, 2, 3 and so on, so indexed and RGBA pictures differ.
  std::uint32_t seed = 1;
  for (const Size size : kSizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    const auto bitmap = NoiseSource(size.width, size.height, ++seed).GetBitmap();
    const Decoded indexed = Decode(CompressPng(*bitmap));
    EXPECT_EQ(indexed.problem, "");
    EXPECT_EQ(indexed.colour_type, PNG_COLOR_TYPE_PALETTE);
    ExpectPaletteOf(indexed, *bitmap);
    ExpectIndicesOf(indexed, *bitmap);

    const TRgbaImage image = NoiseImage(size.width, size.height, ++seed);
    for (const bool with_alpha : {false, true}) {
      const Decoded png = Decode(CompressPng(image, with_alpha));
      EXPECT_EQ(png.problem, "") << with_alpha;
      EXPECT_EQ(png.width, size.width);
      EXPECT_EQ(png.height, size.height);
      EXPECT_EQ(png.bit_depth, 8);
      EXPECT_EQ(png.colour_type, with_alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
      EXPECT_TRUE(png.palette.empty());
      ExpectPixelsOf(png, image, with_alpha);
    }
  }
}

// 4096 × 4096 pictures compress to several IDAT chunks, none longer than the writer's limit.
TEST(PngWriterTest, LibpngReadsBackA4096By4096PictureOfEveryColourType) {
  // Noise keeps these pictures from compressing well, so the data must span more than one IDAT
  // chunk.
  const auto bitmap = NoiseSource(4096, 4096, 11).GetBitmap();
  const TRgbaImage image = NoiseImage(4096, 4096, 12);
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"indexed", CompressPng(*bitmap)},
      {"indexed, transparent", CompressPng(*bitmap, 200)},
      {"RGB", CompressPng(image, false)},
      {"RGBA", CompressPng(image, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t idat_chunks = 0;
    for (const Chunk& chunk : Chunks(c.file)) {
      if (chunk.type != "IDAT") continue;
      ++idat_chunks;
      EXPECT_LE(chunk.length, TPngEncoder::kIdatChunkSize);
    }
    EXPECT_GT(idat_chunks, 1u);
    const Decoded png = Decode(c.file);
    EXPECT_EQ(png.problem, "");
    EXPECT_EQ(png.width, 4096u);
    EXPECT_EQ(png.height, 4096u);
    if (png.colour_type == PNG_COLOR_TYPE_PALETTE) {
      ExpectPaletteOf(png, *bitmap);
      ExpectIndicesOf(png, *bitmap);
      // Only cases[0] has no transparent index; the one with index 200 carries 201 alphas, entries
      // 0 to 200.
      EXPECT_EQ(png.alpha.size(), c.file == cases[0].file ? 0u : 201u);
    } else {
      ExpectPixelsOf(png, image, png.colour_type == PNG_COLOR_TYPE_RGBA);
    }
  }
}

// Each thread has its own encoder and buffers; neither the thread nor what its encoder wrote
// before changes a byte.
TEST(PngWriterTest, TheSameBytesOnOneThreadOrMany) {
  std::vector<std::unique_ptr<TBitmap8>> bitmaps;
  std::vector<TRgbaImage> images;
  for (const Size size : kSizes) {
    // Seeds come from the sizes, so every picture is fixed before any thread starts and threads
    // only read them.
    bitmaps.push_back(NoiseSource(size.width, size.height, size.width).GetBitmap());
    images.push_back(NoiseImage(size.width, size.height, size.height));
  }
  const auto encode_all = [&](std::size_t first) {
    std::vector<Bytes> files(3 * bitmaps.size());
    for (std::size_t n = 0; n < bitmaps.size(); ++n) {
      const std::size_t i = (first + n) % bitmaps.size();  // each thread in another order
      // The transparent index is the picture's position i, so indexed files carry tRNS of i + 1
      // entries.
      files[3 * i] = CompressPng(*bitmaps[i], static_cast<std::uint8_t>(i));
      files[3 * i + 1] = CompressPng(images[i], false);
      files[3 * i + 2] = CompressPng(images[i], true);
    }
    return files;
  };
  const std::vector<Bytes> serial = encode_all(0);
  // Four threads encode everything at once, each starting at another picture; each result must
  // equal the serial run byte for byte.
  std::vector<std::vector<Bytes>> parallel(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < parallel.size(); ++t)
    threads.emplace_back([&, t] { parallel[t] = encode_all(t); });
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < parallel.size(); ++t)
    EXPECT_EQ(parallel[t], serial) << "thread " << t;

  for (std::size_t i = 0; i < bitmaps.size(); ++i) {
    // A fresh encoder must give what CompressPng gave in the serial run.
    TPngEncoder encoder;
    const auto file = encoder.Encode(*bitmaps[i], static_cast<std::uint8_t>(i));
    EXPECT_EQ(Bytes(file.begin(), file.end()), serial[3 * i]);
  }
}

TEST(PngWriterTest, ATransparentIndexMakesThatEntryAloneTransparent) {
  const auto bitmap = NoiseSource(20, 10, 7).GetBitmap();
  // Both ends of the palette and two entries between.
  for (const int index : {0, 1, 100, 255}) {
    SCOPED_TRACE(index);
    const Bytes file = CompressPng(*bitmap, static_cast<std::uint8_t>(index));
    EXPECT_EQ(ChunkTypes(file), (std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}));
    const Decoded png = Decode(file);
    EXPECT_EQ(png.problem, "");
    ExpectPaletteOf(png, *bitmap);
    ExpectIndicesOf(png, *bitmap);
    // Entries past the table are opaque.
    ASSERT_EQ(png.alpha.size(), static_cast<std::size_t>(index + 1));
    for (int i = 0; i <= index; ++i) EXPECT_EQ(png.alpha[i], i == index ? 0 : 255) << i;
  }
  // No transparent index means no tRNS; RGBA carries its alpha in the pixels and has none either.
  EXPECT_EQ(ChunkTypes(CompressPng(*bitmap)),
            (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
  EXPECT_EQ(ChunkTypes(CompressPng(NoiseImage(3, 3, 1), true)),
            (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
}

TEST(PngWriterTest, TheSamePictureGivesTheSameBytes) {
  fixture::TempDir dir;
  const auto bitmap = Decode(dir.Write("a.mat", fixture::PatternMat(64, 64)));
  // Compressing twice gives the same bytes, and SavePicture and SavePngFile write exactly what
  // CompressPng returns, with the upper-case extension accepted.
  EXPECT_EQ(CompressPng(*bitmap), CompressPng(*bitmap));
  SavePicture(*bitmap, dir / "a.PNG");
  EXPECT_EQ(fixture::ReadFileBytes(dir / "a.PNG"), CompressPng(*bitmap));
  SavePngFile(*bitmap, dir / "t.png", 3);
  EXPECT_EQ(fixture::ReadFileBytes(dir / "t.png"), CompressPng(*bitmap, 3));

  const TRgbaImage image = NoiseImage(31, 17, 5);
  for (const bool with_alpha : {false, true}) {
    EXPECT_EQ(CompressPng(image, with_alpha), CompressPng(image, with_alpha));
    SavePngFile(image, dir / "rgba.png", with_alpha);
    EXPECT_EQ(fixture::ReadFileBytes(dir / "rgba.png"), CompressPng(image, with_alpha));
  }
}

TEST(PngWriterTest, AFailedSaveKeepsTheOldFile) {
  fixture::TempDir dir;
  const std::string path = dir.Write("old.png", "old");
  // The missing folder "no" makes creating the file fail, and the message holds the full path.
  EXPECT_EQ(
      fixture::ErrorMessage([&] { SavePngFile(NoiseImage(2, 2, 1), dir / "no/x.png", true); }),
      "Cannot create file " + (dir / "no/x.png"));
  // A width of 0 throws; the old file must keep its content with nothing left beside it.
  EXPECT_THROW(SavePngFile(TRgbaImage(0, 3), path, false), Exception);
  EXPECT_EQ(fixture::ReadFileBytes(path), fixture::BytesOf("old"));
  EXPECT_EQ(fixture::FilesIn(dir.Path()), std::vector<std::string>{"old.png"});
}

// A PNG cannot hold a picture without pixels: the message says so before libpng is asked.
TEST(PngWriterTest, AnEmptyPictureIsRefusedWithItsSize) {
  fixture::TempDir dir;
  // A 0 × 7 texture decodes to a bitmap without pixels; indexed, transparent-indexed,
  // default-constructed and RGBA empties all report their own sizes.
  const auto bitmap = Decode(dir.Write("empty.mat", fixture::TextureMat(0, 7, {})));
  EXPECT_EQ(fixture::ErrorMessage([&] { CompressPng(*bitmap); }),
            "An empty picture (0 x 7 pixels) cannot be saved as PNG");
  EXPECT_EQ(fixture::ErrorMessage([&] { CompressPng(*bitmap, 0); }),
            "An empty picture (0 x 7 pixels) cannot be saved as PNG");
  EXPECT_EQ(fixture::ErrorMessage([] { CompressPng(TBitmap8()); }),
            "An empty picture (0 x 0 pixels) cannot be saved as PNG");
  for (const bool with_alpha : {false, true}) {
    EXPECT_EQ(fixture::ErrorMessage([&] { CompressPng(TRgbaImage(5, 0), with_alpha); }),
              "An empty picture (5 x 0 pixels) cannot be saved as PNG");
  }
  const std::string path = dir / "empty.png";
  EXPECT_THROW(SavePngFile(*bitmap, path), Exception);
  // The refused save leaves only the source MAT in the folder.
  EXPECT_EQ(fixture::FilesIn(dir.Path()), std::vector<std::string>{"empty.mat"});
}

}  // namespace
