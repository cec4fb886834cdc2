// tallowmere-cli as a user runs it, on damaged files made here: textures and containers cut at
// every field boundary, absurd counts and sizes, names without their zero byte, a folder where a
// file belongs, a file that may not be read, and saving where saving cannot work. Every case runs
// the built program as a child process under a 1 GiB address-space limit and a time limit, and must
// end by itself with its defined exit status and message, or with its defined picture.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/byte_order.h"
#include "testing/child_process.h"
#include "testing/fixtures.h"
#include "testing/small_disk.h"

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;

// The program under test: the one this build made, unless TALLOWMERE_CLI names another.
std::string CliProgram() {
  const char* chosen = std::getenv("TALLOWMERE_CLI");
  return chosen && *chosen ? chosen : TALLOWMERE_CLI;
}

// A picture as a BMP file holds it: size and palette indices, top row first.
struct Picture {
  int width = -1;
  int height = -1;
  std::vector<std::uint8_t> pixels;
};

Picture ReadBmp(const std::string& path) {
  const Bytes bmp = fixture::ReadFileBytes(path);
  Picture picture;
  if (bmp.size() < 1078 || bmp[0] != 'B' || bmp[1] != 'M') return picture;
  picture.width = static_cast<int>(GetLE32Signed(bmp.data() + 18));
  picture.height = static_cast<int>(GetLE32Signed(bmp.data() + 22));
  const std::size_t row_size = (static_cast<std::size_t>(picture.width) + 3) / 4 * 4;
  if (bmp.size() != 1078 + row_size * static_cast<std::size_t>(picture.height)) return Picture{};
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = bmp.data() + 1078 + (picture.height - 1 - y) * row_size;
    picture.pixels.insert(picture.pixels.end(), row, row + picture.width);
  }
  return picture;
}

// The picture a texture MAT defines: width × height indices from `first_pixel` on, zero where the
// file has ended.
Picture TexturePicture(const Bytes& mat, int width, int height, std::size_t first_pixel) {
  Picture picture{width, height, {}};
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
    picture.pixels.push_back(first_pixel + i < mat.size() ? mat[first_pixel + i] : 0);
  }
  return picture;
}

Picture Filled(int width, int height, std::uint8_t index) {
  return Picture{width, height,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, index)};
}

bool operator==(const Picture& a, const Picture& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

void PrintTo(const Picture& p, std::ostream* os) {
  *os << p.width << " x " << p.height << " picture";
}

Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

class BrokenFileTest : public testing::Test {
 protected:
  // Runs the program in the test's folder, with a settings store of its own.
  fixture::ChildResult Cli(const std::vector<std::string>& args, bool unprivileged = false,
                           const std::string& output_path = {}) {
    fixture::ChildLimits limits;
    limits.working_folder = dir_.Path();
    limits.unprivileged = unprivileged;
    limits.output_path = output_path;
    limits.environment["XDG_CONFIG_HOME"] = dir_ / "config";
    fixture::ChildResult result = fixture::RunChild(CliProgram(), args, limits);
    EXPECT_FALSE(result.timed_out) << "timed out";
    EXPECT_EQ(result.signal, 0) << "killed by signal " << result.signal << "\n" << result.err;
    return result;
  }

  // A case that must fail: exit status 1, the one line on standard error, nothing on standard
  // output.
  void ExpectFailure(const std::vector<std::string>& args, const std::string& message,
                     bool unprivileged = false) {
    const fixture::ChildResult result = Cli(args, unprivileged);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, message + "\n");
    EXPECT_EQ(result.out, "");
  }

  fixture::TempDir dir_;
};

// ---------------------------------------------------------------------------------------------
// Textures

// PatternMat(8, 8): the 76-byte header (kind at 8, record count 1 at 12), one 40-byte record, the
// 24-byte image header at 116 (width at 116, height at 120), 64 pixel bytes from 140.
struct MatCutCase {
  std::size_t cut;
  const char* message;  // the error, or the Warning of a picture that lacks pixels; "" for none
  bool picture;         // whether the texture gives its 8 x 8 picture
};

TEST_F(BrokenFileTest, ATextureCutAtEveryFieldBoundaryGivesItsPictureOrSaysItIsCutShort) {
  const Bytes whole = fixture::PatternMat(8, 8);
  ASSERT_EQ(whole.size(), 204u);
  const std::string header = "MAT file is cut short: its header needs 76 bytes, the file holds ";
  const std::string records = "MAT file is cut short: it holds the records of 0 of its 1 cel";
  const std::string texture = "MAT file is cut short: the file ends before texture 0";
  const std::string pixels = "MAT file is cut short: the last ";
  const MatCutCase cases[] = {
      {0, "Not a MAT file", false},
      {3, "Not a MAT file", false},
      {4, "", false},
      {8, "", false},
      {12, "", false},
      {75, "", false},
      {76, "", false},
      {115, "", false},
      {116, "", false},
      {120, "", false},
      {139, "", false},
      // The pixels that are missing read as index 0, and the Warning says how many.
      {140, "64 of the picture's 64 bytes are missing", true},
      {148, "56 of the picture's 64 bytes are missing", true},
      {203, "1 of the picture's 64 bytes are missing", true},
      {204, "", true},
  };
  for (const MatCutCase& c : cases) {
    SCOPED_TRACE("cut at " + std::to_string(c.cut));
    const Bytes mat = Cut(whole, c.cut);
    dir_.Write("cut.mat", mat);
    fs::remove(dir_ / "cut.bmp");
    fs::remove(dir_ / "cut.spr");
    std::string message = c.message;
    if (c.cut >= 4 && c.cut < 76) message = header + std::to_string(c.cut);
    if (c.cut >= 76 && c.cut < 116) message = records;
    if (c.cut >= 116 && c.cut < 140) message = texture;
    if (c.picture && !message.empty()) message = pixels + message;
    const fixture::ChildResult info = Cli({"info", "cut.mat"});
    const fixture::ChildResult exported = Cli({"export", "cut.mat", "cut.bmp"});
    const fixture::ChildResult sprite = Cli({"sprite", "cut.mat", "cut.spr"});
    if (!c.picture) {
      for (const fixture::ChildResult* failed : {&info, &exported, &sprite}) {
        EXPECT_EQ(failed->exit_status, 1);
        EXPECT_EQ(failed->err, "cut.mat: " + message + "\n");
        EXPECT_EQ(failed->out, "");
      }
      EXPECT_FALSE(fs::exists(dir_ / "cut.bmp"));
      EXPECT_FALSE(fs::exists(dir_ / "cut.spr"));
      continue;
    }
    const std::string warning = message.empty() ? "" : "cut.mat: Warning: " + message + "\n";
    EXPECT_EQ(info.exit_status, 0);
    EXPECT_EQ(info.out, "cut.mat: texture, 8 x 8 pixels\n");
    EXPECT_EQ(info.err, warning);
    EXPECT_EQ(exported.exit_status, 0) << exported.err;
    EXPECT_EQ(exported.err, warning);
    EXPECT_EQ(ReadBmp(dir_ / "cut.bmp"), TexturePicture(mat, 8, 8, 140));
    EXPECT_EQ(sprite.exit_status, 0) << sprite.err;
    EXPECT_EQ(sprite.err, warning);
  }
}

TEST_F(BrokenFileTest, AColourMatCutInsideItsRecordIsCutShort) {
  const Bytes whole = fixture::ColourMat(9);  // the index at 80
  for (const std::size_t cut : {76, 80, 81, 99}) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    dir_.Write("colour.mat", Cut(whole, cut));
    ExpectFailure({"export", "colour.mat", "colour.bmp"},
                  "colour.mat: MAT file is cut short: it holds the records of 0 of its 1 cel");
    EXPECT_FALSE(fs::exists(dir_ / "colour.bmp"));
  }
  dir_.Write("colour.mat", whole);
  const fixture::ChildResult result = Cli({"export", "colour.mat", "colour.bmp"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(ReadBmp(dir_ / "colour.bmp"), Filled(64, 64, 9));
}

// The record count places the image header after the records; a count the file cannot hold, or
// one below 1, gives no picture.
TEST_F(BrokenFileTest, RecordCountsOfZeroMinusOneAndTheLargestEndInMessages) {
  const Bytes pixels = {1, 2, 3, 4, 5, 6};
  const struct {
    std::int32_t count;
    const char* err;
  } cases[] = {
      {0, "count.mat: MAT file is damaged: its header names 0 cels\n"},
      {-1, "count.mat: MAT file is damaged: its header names -1 cels\n"},
      {0x7FFFFFFF,
       "count.mat: MAT file is cut short: it holds the records of 0 of its 2147483647 cels\n"},
      {0x7FFFFFFE,
       "count.mat: MAT file is cut short: it holds the records of 0 of its 2147483646 cels\n"},
      {50'000'000,
       "count.mat: MAT file is cut short: it holds the records of 0 of its 50000000 cels\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("record count " + std::to_string(c.count));
    Bytes mat = fixture::TextureMat(3, 2, pixels, 0);
    PutLE32(mat.data() + 12, static_cast<std::uint32_t>(c.count));
    dir_.Write("count.mat", mat);
    const fixture::ChildResult result = Cli({"info", "count.mat"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
  // Count 1 of the same file: the records, then the picture.
  Bytes mat = fixture::TextureMat(3, 2, pixels, 1);
  dir_.Write("count.mat", mat);
  EXPECT_EQ(Cli({"export", "count.mat", "count.bmp"}).exit_status, 0);
  EXPECT_EQ(ReadBmp(dir_ / "count.bmp"), TexturePicture(mat, 3, 2, 140));
}

TEST_F(BrokenFileTest, PicturesOfZeroPixelsASide) {
  dir_.Write("empty.mat", fixture::TextureMat(0, 0, {}));
  const fixture::ChildResult info = Cli({"info", "empty.mat"});
  EXPECT_EQ(info.out, "empty.mat: texture, 0 x 0 pixels\n");

  // A BMP can hold no pixels; PNG and JPEG cannot, and say so, writing nothing.
  EXPECT_EQ(Cli({"export", "empty.mat", "empty.bmp"}).exit_status, 0);
  EXPECT_EQ(ReadBmp(dir_ / "empty.bmp"), Filled(0, 0, 0));
  ExpectFailure({"export", "empty.mat", "empty.png"},
                "empty.png: An empty picture (0 x 0 pixels) cannot be saved as PNG");
  ExpectFailure({"export", "empty.mat", "empty.jpg"},
                "empty.jpg: An empty picture (0 x 0 pixels) cannot be saved as JPEG");
  EXPECT_FALSE(fs::exists(dir_ / "empty.png"));
  EXPECT_FALSE(fs::exists(dir_ / "empty.jpg"));

  dir_.Write("tall.mat", fixture::TextureMat(0, 65535, {}));
  EXPECT_EQ(Cli({"info", "tall.mat"}).out, "tall.mat: texture, 0 x 65535 pixels\n");
  EXPECT_EQ(Cli({"export", "tall.mat", "tall.bmp"}).exit_status, 0);
  EXPECT_EQ(ReadBmp(dir_ / "tall.bmp"), Filled(0, 65535, 0));
}

TEST_F(BrokenFileTest, PicturesOf65535PixelsASide) {
  const Bytes pixels = {7, 8, 9};
  // A few pixels short of a wide picture: the rest is index 0.
  const Bytes wide = fixture::TextureMat(65535, 2, pixels);
  dir_.Write("wide.mat", wide);
  EXPECT_EQ(Cli({"info", "wide.mat"}).out, "wide.mat: texture, 65535 x 2 pixels\n");
  EXPECT_EQ(Cli({"export", "wide.mat", "wide.bmp"}).exit_status, 0);
  EXPECT_EQ(ReadBmp(dir_ / "wide.bmp"), TexturePicture(wide, 65535, 2, 140));
  const fixture::ChildResult png = Cli({"export", "wide.mat", "wide.png"});
  EXPECT_EQ(png.exit_status, 0) << png.err;

  const Bytes tall = fixture::TextureMat(1, 65535, pixels);
  dir_.Write("tall.mat", tall);
  EXPECT_EQ(Cli({"export", "tall.mat", "tall.bmp"}).exit_status, 0);
  EXPECT_EQ(ReadBmp(dir_ / "tall.bmp"), TexturePicture(tall, 1, 65535, 140));

  // 65535 × 256 lacks just under 16 MiB: still a picture, almost all of it index 0.
  const Bytes large = fixture::TextureMat(65535, 256, pixels);
  dir_.Write("large.mat", large);
  EXPECT_EQ(Cli({"export", "large.mat", "large.bmp"}).exit_status, 0);
  EXPECT_EQ(ReadBmp(dir_ / "large.bmp"), TexturePicture(large, 65535, 256, 140));

  // A header that claims 4 GiB of pixels in a file of a few bytes is refused before any is read.
  dir_.Write("huge.mat", fixture::TextureMat(65535, 65535, pixels));
  ExpectFailure(
      {"info", "huge.mat"},
      "huge.mat: MAT file is cut short: a 65535 x 65535 texture needs 4294836225 bytes, the "
      "file holds 3");
  ExpectFailure(
      {"export", "huge.mat", "huge.png"},
      "huge.mat: MAT file is cut short: a 65535 x 65535 texture needs 4294836225 bytes, the "
      "file holds 3");
  EXPECT_FALSE(fs::exists(dir_ / "huge.png"));
}

// The whole-texture options on headers that name absurd counts and sizes: each ends at once with
// the reader's message, having allocated nothing from the counts, and a cut file still gives the
// cels it holds.
TEST_F(BrokenFileTest, CelsMipLevelsAndSixteenBitTexturesOfAbsurdHeadersEndInMessages) {
  Bytes many_cels = fixture::TextureMat(3, 2, Bytes{1, 2, 3, 4, 5, 6}, 0);
  PutLE32(many_cels.data() + 12, 0x7FFFFFFF);
  fixture::MatParts huge;
  huge.textures = {{65535, 65535, 4, false, 0, Bytes(64, 1)}};
  fixture::MatParts deep_levels;
  deep_levels.textures = {{65535, 1, 0xFFFFFFFF, false, 0, Bytes(64, 1)}};
  fixture::MatParts cut16;
  cut16.bits = 16;
  cut16.textures = {{64, 64, 1, false, 0, Bytes(10, 1)}};
  fixture::MatParts many_textures;
  many_textures.textures = {fixture::PatternTexture(0, 4, 4)};
  many_textures.texture_count = 0x7FFFFFFF;
  dir_.Write("many_cels.mat", many_cels);
  dir_.Write("huge.mat", fixture::Material(huge));
  dir_.Write("deep_levels.mat", fixture::Material(deep_levels));
  dir_.Write("cut16.mat", fixture::Material(cut16));
  dir_.Write("many_textures.mat", fixture::Material(many_textures));
  const std::string cut_records =
      "MAT file is cut short: it holds the records of 0 of its 2147483647 cels";
  const std::string inside = "MAT file is cut short: the file ends inside texture 0";
  ExpectFailure({"export", "--cel", "0", "many_cels.mat", "a.png"},
                "many_cels.mat: " + cut_records);
  ExpectFailure({"export", "--cel", "0", "huge.mat", "a.png"}, "huge.mat: " + inside);
  ExpectFailure({"export", "--mip", "3", "deep_levels.mat", "a.png"}, "deep_levels.mat: " + inside);
  // The first picture of an 8-bit texture this short would be mostly index 0; a 16-bit one is
  // read whole or not at all.
  ExpectFailure({"export", "cut16.mat", "a.png"}, "cut16.mat: " + inside);
  EXPECT_FALSE(fs::exists(dir_ / "a.png"));

  // The first picture needs its cel's record.
  ExpectFailure({"info", "--json", "many_cels.mat"}, "many_cels.mat: " + cut_records);
  const fixture::ChildResult info = Cli({"info", "cut16.mat"});
  EXPECT_EQ(info.out, "cut16.mat: texture, 64 x 64 pixels, 16-bit\n");
  EXPECT_EQ(info.err,
            "cut16.mat: Warning: MAT file is cut short: the last 8182 of the picture's 8192 bytes "
            "are missing\n");

  fs::create_directory(dir_ / "src");
  fs::copy_file(dir_ / "many_cels.mat", dir_ / "src/many_cels.mat");
  fs::copy_file(dir_ / "many_textures.mat", dir_ / "src/many_textures.mat");
  const fixture::ChildResult convert = Cli({"convert", "--all-cels", "src", "out"});
  EXPECT_EQ(convert.exit_status, 1);
  EXPECT_EQ(convert.err, "many_cels.mat: cels 0 to 2147483646: " + cut_records + "\n");
  EXPECT_EQ(fixture::FilesIn(dir_ / "out"), std::vector<std::string>{"many_textures_0.png"});
}

// A real texture too large for the memory the program may use ends with a plain message.
TEST_F(BrokenFileTest, ATextureTooLargeForTheMemoryLimitSaysOutOfMemory) {
  if (!fixture::AddressSpaceLimitApplies()) GTEST_SKIP() << "no address-space limit in this build";
  // 10000 × 10000 pixels, the file holding all of them (a sparse file: no disk is used).
  const std::string path = dir_.Write("big.mat", fixture::TextureMat(10000, 10000, Bytes{}));
  fs::resize_file(path, fs::file_size(path) + 10000u * 10000u);
  fixture::ChildLimits limits;
  limits.working_folder = dir_.Path();
  limits.environment["XDG_CONFIG_HOME"] = dir_ / "config";
  limits.address_space_bytes = 128u << 20;  // the picture alone needs 100 MB more than the program
  const fixture::ChildResult result =
      fixture::RunChild(CliProgram(), {"export", "big.mat", "big.bmp"}, limits);
  EXPECT_EQ(result.signal, 0) << result.err;
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, "tallowmere-cli: Out of memory\n");
  EXPECT_FALSE(fs::exists(dir_ / "big.bmp"));
}

// ---------------------------------------------------------------------------------------------
// Containers

// Two entries: the header (magic, two words, the count at 12), records at 16 and 152 (offset,
// size, 128-byte name), data from 288.
Bytes TwoEntryGob() {
  return fixture::Gob2(
      {{"mat\\a.mat", fixture::BytesOf("abcd")}, {"b.pcx", fixture::BytesOf("XYZ")}});
}

struct GobCutCase {
  std::size_t cut;
  int ls_status;
  const char* ls_out;
  const char* ls_err;
  const char* cat_err;  // of cat on "cut.gob>b.pcx"; empty when it gives XYZ
};

TEST_F(BrokenFileTest, AContainerCutAtEveryFieldBoundaryListsTheCompleteEntries) {
  const Bytes whole = TwoEntryGob();
  ASSERT_EQ(whole.size(), 295u);
  const std::string damaged0 =
      "cut.gob: cut.gob is damaged: its directory claims 2 entries, the file can hold 0\n";
  const std::string damaged1 =
      "cut.gob: cut.gob is damaged: its directory claims 2 entries, the file can hold 1\n";
  const std::string cat_damaged0 = "cut.gob>b.pcx" + damaged0.substr(7);
  const std::string cat_damaged1 = "cut.gob>b.pcx" + damaged1.substr(7);
  const GobCutCase cases[] = {
      {0, 1, "", "cut.gob: cut.gob is not a container\n",
       "cut.gob>b.pcx: cut.gob is not a container\n"},
      {3, 1, "", "cut.gob: cut.gob is not a container\n",
       "cut.gob>b.pcx: cut.gob is not a container\n"},
      // Without its count the directory is empty.
      {4, 0, "", "", "cut.gob>b.pcx: File not found: b.pcx\n"},
      {12, 0, "", "", "cut.gob>b.pcx: File not found: b.pcx\n"},
      // A directory that ends before its count is damaged.
      {14, 1, "", damaged0.c_str(), cat_damaged0.c_str()},
      {16, 1, "", damaged0.c_str(), cat_damaged0.c_str()},
      {20, 1, "", damaged0.c_str(), cat_damaged0.c_str()},
      {24, 1, "", damaged0.c_str(), cat_damaged0.c_str()},
      {151, 1, "", damaged0.c_str(), cat_damaged0.c_str()},
      {152, 1, "", damaged1.c_str(), cat_damaged1.c_str()},
      {287, 1, "", damaged1.c_str(), cat_damaged1.c_str()},
      // All records, the data cut short: the entry cannot be read whole.
      {288, 0, "[mat]\nb.pcx\t3\n", "", "cut.gob>b.pcx: Read beyond end of file\n"},
      {293, 0, "[mat]\nb.pcx\t3\n", "", "cut.gob>b.pcx: Read beyond end of file\n"},
      {295, 0, "[mat]\nb.pcx\t3\n", "", ""},
  };
  for (const GobCutCase& c : cases) {
    SCOPED_TRACE("cut at " + std::to_string(c.cut));
    dir_.Write("cut.gob", Cut(whole, c.cut));
    const fixture::ChildResult ls = Cli({"ls", "cut.gob"});
    EXPECT_EQ(ls.exit_status, c.ls_status);
    EXPECT_EQ(ls.out, c.ls_out);
    EXPECT_EQ(ls.err, c.ls_err);
    const fixture::ChildResult cat = Cli({"cat", "cut.gob>b.pcx"});
    EXPECT_EQ(cat.exit_status, *c.cat_err ? 1 : 0);
    EXPECT_EQ(cat.err, c.cat_err);
    if (!*c.cat_err) {
      EXPECT_EQ(cat.out, "XYZ");
    }
  }
}

TEST_F(BrokenFileTest, EntryCountsOfZeroMinusOneAndTheLargest) {
  const std::vector<fixture::GobRecord> records = {{288, 4, "mat\\a.mat"}, {292, 3, "b.pcx"}};
  const Bytes data = fixture::BytesOf("abcdXYZ");
  const struct {
    std::int32_t count;
    const char* out;
    const char* err;
  } cases[] = {
      {0, "", ""},
      {-1, "", ""},
      {2, "[mat]\nb.pcx\t3\n", ""},
      // More entries than the file can hold: the directory is damaged, and nothing of it is shown.
      {3, "",
       "count.gob: count.gob is damaged: its directory claims 3 entries, the file can hold 2\n"},
      {0x7FFFFFFF, "",
       "count.gob: count.gob is damaged: its directory claims 2147483647 entries, the file can "
       "hold 2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("entry count " + std::to_string(c.count));
    dir_.Write("count.gob", fixture::Gob2Raw("GOB ", c.count, records, data));
    const fixture::ChildResult result = Cli({"ls", "count.gob"});
    EXPECT_EQ(result.exit_status, *c.err ? 1 : 0);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }

  // The count of a billion in a file of 300 bytes: nothing is listed, nothing extracted, and no
  // name of the bytes that follow the one entry is ever made a file.
  Bytes billion = fixture::Gob2Raw("GOB ", 1'000'000'000, {{288, 4, "a.mat"}},
                                   fixture::RandomBytes(300 - 152, 7));
  dir_.Write("billion.gob", billion);
  const std::string damaged =
      "billion.gob: billion.gob is damaged: its directory claims 1000000000 entries, the file can "
      "hold 2";
  ExpectFailure({"ls", "billion.gob"}, damaged);
  ExpectFailure({"extract", "billion.gob", "out"}, damaged);
  EXPECT_TRUE(!fs::exists(dir_ / "out") || fixture::FilesIn(dir_ / "out").empty());

  dir_.Write("count.gob", fixture::Gob2Raw("GOB ", 2, records, data));
  const fixture::ChildResult cat = Cli({"cat", "count.gob>MAT\\A.MAT"});
  EXPECT_EQ(cat.exit_status, 0) << cat.err;
  EXPECT_EQ(cat.out, "abcd");
}

TEST_F(BrokenFileTest, EntriesThatLieOutsideTheContainer) {
  const Bytes data = fixture::BytesOf("data");
  dir_.Write("odd.gob", fixture::Gob2Raw("GOB ", 4,
                                         {{-5, 4, "negative.bin"},
                                          {152 + 3 * 136, 0x7FFFFFFF, "huge.bin"},
                                          {100000, 4, "past.bin"},
                                          {152 + 3 * 136, -1, "minus.bin"}},
                                         data));
  EXPECT_EQ(Cli({"ls", "odd.gob"}).out,
            "negative.bin\t4\nhuge.bin\t2147483647\npast.bin\t4\nminus.bin\t-1\n");
  ExpectFailure({"cat", "odd.gob>negative.bin"}, "odd.gob>negative.bin: I/O error 22");
  ExpectFailure({"cat", "odd.gob>past.bin"}, "odd.gob>past.bin: Read beyond end of file");
  ExpectFailure({"cat", "odd.gob>minus.bin"}, "odd.gob>minus.bin: Invalid size -1");
  // Standard output already holds what could be read when the end comes.
  const fixture::ChildResult huge = Cli({"cat", "odd.gob>huge.bin"});
  EXPECT_EQ(huge.exit_status, 1);
  EXPECT_EQ(huge.err, "odd.gob>huge.bin: Read beyond end of file\n");

  const fixture::ChildResult extract = Cli({"extract", "odd.gob", "out"});
  EXPECT_EQ(extract.exit_status, 1);
  EXPECT_EQ(
      extract.err,
      "negative.bin: I/O error 22\nhuge.bin: Read beyond end of file\npast.bin: Read beyond end of "
      "file\nminus.bin: Invalid size -1\n");
  EXPECT_EQ(extract.out, "0 of 4 files extracted to out, 0 refused, 4 failed\n");
  EXPECT_TRUE(!fs::exists(dir_ / "out") || fixture::FilesIn(dir_ / "out").empty());
}

// convert goes on past every damaged texture, names each with its message, and converts the rest.
TEST_F(BrokenFileTest, ConvertingAContainerOfDamagedTexturesConvertsTheSoundOnes) {
  const Bytes sound = fixture::PatternMat(4, 4);
  dir_.Write("mixed.gob",
             fixture::Gob2({{"mat\\sound.mat", sound},
                            {"mat\\cut.mat", Cut(sound, 150)},
                            {"mat\\empty.mat", fixture::TextureMat(0, 0, {})},
                            {"mat\\huge.mat", fixture::TextureMat(65535, 65535, Bytes{1})},
                            {"mat\\text.mat", fixture::BytesOf("not a texture")}}));
  const fixture::ChildResult result = Cli({"convert", "--format", "png", "mixed.gob", "out"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err,
            "mat\\cut.mat: Warning: MAT file is cut short: the last 6 of the picture's 16 bytes "
            "are missing\n"
            "mat\\empty.mat: An empty picture (0 x 0 pixels) cannot be saved as PNG\n"
            "mat\\huge.mat: MAT file is cut short: a 65535 x 65535 texture needs 4294836225 bytes, "
            "the file holds 1\n"
            "mat\\text.mat: Not a MAT file\n");
  EXPECT_TRUE(result.out.starts_with("2 of 5 textures converted to out as png in ")) << result.out;
  EXPECT_TRUE(result.out.ends_with(" s, 3 failed\n")) << result.out;
  EXPECT_EQ(fixture::FilesIn(dir_ / "out/mat"), (std::vector<std::string>{"cut.png", "sound.png"}));
}

// A texture cut short inside a container ends where its entry ends: the bytes of the entry after
// it are no pixels of its.
TEST_F(BrokenFileTest, ATextureCutShortInsideAContainerEndsWithItsEntry) {
  const Bytes cut = Cut(fixture::PatternMat(4, 4), 150);
  dir_.Write("res.gob", fixture::Gob2({{"mat\\cut.mat", cut}, {"next.bin", Bytes(64, 0xEE)}}));
  const fixture::ChildResult result = Cli({"export", "res.gob>mat\\cut.mat", "cut.bmp"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err,
            "res.gob>mat\\cut.mat: Warning: MAT file is cut short: the last 6 of the picture's 16 "
            "bytes are missing\n");
  EXPECT_EQ(ReadBmp(dir_ / "cut.bmp"), TexturePicture(cut, 4, 4, 140));
}

TEST_F(BrokenFileTest, NamesWithoutTheirZeroByteAreAll128Characters) {
  const std::string name(128, 'n');
  dir_.Write("long.gob", fixture::Gob2({{name, fixture::BytesOf("data")}}));
  EXPECT_EQ(Cli({"ls", "long.gob"}).out, name + "\t4\n");
  const fixture::ChildResult cat = Cli({"cat", "long.gob>" + name});
  EXPECT_EQ(cat.exit_status, 0);
  EXPECT_EQ(cat.out, "data");
  ExpectFailure({"cat", "long.gob>" + name + "n"},
                "long.gob>" + name + "n: File not found: " + name + "n");

  // A name that runs into the next record's bytes is cut at 128 as well, and the next record is
  // read from its own place.
  const std::string folder_name = std::string(124, 'f') + "\\a.b";
  dir_.Write("two.gob",
             fixture::Gob2({{folder_name, fixture::BytesOf("1")}, {"c.d", fixture::BytesOf("2")}}));
  EXPECT_EQ(Cli({"ls", "two.gob"}).out, "[" + std::string(124, 'f') + "]\nc.d\t1\n");
  EXPECT_EQ(Cli({"ls", "two.gob", std::string(124, 'f')}).out, "a.b\t1\n");
}

// ---------------------------------------------------------------------------------------------
// Pictures for import

// An 8 × 8 RGB PNG: the signature, IHDR at 8 (13 bytes of data), IDAT at 33, IEND at the end.
Bytes GoodPng() {
  fixture::PngPicture png{8, 8, 2, 8};
  for (int i = 0; i < 8 * 8 * 3; ++i)
    png.samples.push_back(static_cast<std::uint16_t>(i * 7 % 256));
  return fixture::Png(png);
}

TEST_F(BrokenFileTest, APictureCutAtEveryFieldBoundaryIsRefusedOrImportedWhole) {
  const Bytes png = GoodPng();
  const std::size_t iend = png.size() - 12;
  const std::size_t idat_data = 33 + 8;
  const struct {
    const char* name;
    Bytes file;
    const char* err;  // empty when the picture is imported
  } cases[] = {
      {"cut.png", Cut(png, 0), "cut.png: Not a PNG file"},
      {"cut.png", Cut(png, 4), "cut.png: Not a PNG file"},
      {"cut.png", Cut(png, 8), "cut.png: PNG error: file is cut short"},
      {"cut.png", Cut(png, 20), "cut.png: PNG error: file is cut short"},
      {"cut.png", Cut(png, 33), "cut.png: PNG error: file is cut short"},
      {"cut.png", Cut(png, idat_data + 10), "cut.png: PNG error: file is cut short"},
      {"cut.png", Cut(png, iend - 1), "cut.png: PNG error: file is cut short"},
      // Every pixel is there; the end chunk is not needed.
      {"cut.png", Cut(png, iend), ""},
      {"cut.png", png, ""},
      // A 24-bit BMP of 2 × 2: file header, 40-byte header from 14, pixels from 54 (rows of 8).
      {"cut.bmp", Cut(fixture::Bmp({2, 2, 24, 40, 0, {}, 0, {}, Bytes(12, 5)}), 1),
       "cut.bmp: Not a BMP file"},
      {"cut.bmp", Cut(fixture::Bmp({2, 2, 24, 40, 0, {}, 0, {}, Bytes(12, 5)}), 14),
       "cut.bmp: Not a BMP file"},
      {"cut.bmp", Cut(fixture::Bmp({2, 2, 24, 40, 0, {}, 0, {}, Bytes(12, 5)}), 30),
       "cut.bmp: BMP file is cut short"},
      {"cut.bmp", Cut(fixture::Bmp({2, 2, 24, 40, 0, {}, 0, {}, Bytes(12, 5)}), 54),
       "cut.bmp: BMP file is cut short"},
      {"cut.bmp", Cut(fixture::Bmp({2, 2, 24, 40, 0, {}, 0, {}, Bytes(12, 5)}), 67),
       "cut.bmp: BMP file is cut short"},
      // The last row's padding may be missing.
      {"cut.bmp", Cut(fixture::Bmp({2, 2, 24, 40, 0, {}, 0, {}, Bytes(12, 5)}), 68), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.file.size()) + " bytes");
    dir_.Write(c.name, c.file);
    fs::remove(dir_ / "out.mat");
    if (*c.err) {
      ExpectFailure({"import", c.name, "out.mat"}, c.err);
      EXPECT_FALSE(fs::exists(dir_ / "out.mat"));
      continue;
    }
    const fixture::ChildResult result = Cli({"import", c.name, "out.mat"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    const std::string side = fs::path(c.name).extension() == ".png" ? "8" : "2";
    EXPECT_EQ(Cli({"info", "out.mat"}).out,
              "out.mat: texture, " + side + " x " + side + " pixels\n");
  }
}

TEST_F(BrokenFileTest, PictureHeadersThatClaimFarMoreThanTheFileHoldsAreRefusedAtOnce) {
  // 65535 × 65535 RGBA of 16 bits a channel in a file of a hundred bytes, its CRC made right.
  Bytes png = GoodPng();
  PutLE32(&png[16], 0xFFFF0000);  // big-endian 65535
  PutLE32(&png[20], 0xFFFF0000);
  png[24] = 16;
  png[25] = 6;
  const auto crc = static_cast<std::uint32_t>(crc32(0, &png[12], 17));
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  dir_.Write("huge.png", png);
  ExpectFailure({"import", "huge.png", "out.mat"},
                "huge.png: PNG file is cut short: a 65535 x 65535 picture needs more data than " +
                    std::to_string(png.size()) + " bytes can hold");

  Bytes bmp = fixture::Bmp({2, 2, 32, 40, 0, {}, 0, {}, Bytes(16, 5)});
  PutLE32(&bmp[18], 65535);
  PutLE32(&bmp[22], 65535);
  dir_.Write("huge.bmp", bmp);
  ExpectFailure({"import", "huge.bmp", "out.mat"}, "huge.bmp: BMP file is cut short");
  EXPECT_FALSE(fs::exists(dir_ / "out.mat"));
}

TEST_F(BrokenFileTest, APictureTooLargeForTheMemoryLimitSaysOutOfMemory) {
  if (!fixture::AddressSpaceLimitApplies()) GTEST_SKIP() << "no address-space limit in this build";
  // An 8-bit BMP of 8000 × 8000 that holds every pixel (a sparse file: no disk is used).
  const std::string path =
      dir_.Write("big.bmp", fixture::Bmp({1, 1, 8, 40, 0, Bytes(1024), 0, {}, {0}}));
  Bytes head = fixture::ReadFileBytes(path);
  PutLE32(&head[18], 8000);
  PutLE32(&head[22], 8000);
  fixture::WriteFileBytes(path, Cut(head, 1078));
  fs::resize_file(path, 1078u + 8000u * 8000u);
  fixture::ChildLimits limits;
  limits.working_folder = dir_.Path();
  limits.environment["XDG_CONFIG_HOME"] = dir_ / "config";
  limits.address_space_bytes = 128u << 20;  // the colours alone need 256 MB
  const fixture::ChildResult result =
      fixture::RunChild(CliProgram(), {"import", "big.bmp", "big.mat"}, limits);
  EXPECT_EQ(result.signal, 0) << result.err;
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, "tallowmere-cli: Out of memory\n");
  EXPECT_FALSE(fs::exists(dir_ / "big.mat"));
}

// ---------------------------------------------------------------------------------------------
// A folder where a file belongs, and a file that may not be read

TEST_F(BrokenFileTest, AFolderWhereAFileBelongs) {
  fs::create_directories(dir_ / "folder.mat");
  fs::create_directories(dir_ / "folder.gob");
  fs::create_directories(dir_ / "folder.bmp");
  fs::create_directories(dir_ / "folder.spr");
  dir_.Write("a.mat", fixture::PatternMat(4, 4));
  dir_.Write("a.gob", TwoEntryGob());

  ExpectFailure({"info", "folder.mat"}, "folder.mat: folder.mat is a folder");
  ExpectFailure({"find", "folder.mat"}, "folder.mat is a folder");
  ExpectFailure({"cat", "folder.mat"}, "folder.mat: folder.mat is a folder");
  ExpectFailure({"ls", "folder.gob"}, "folder.gob: folder.gob is a folder");
  ExpectFailure({"cat", "folder.gob>a.mat"}, "folder.gob>a.mat: folder.gob is a folder");
  ExpectFailure({"info", "folder.gob>a.mat"}, "folder.gob>a.mat: folder.gob is a folder");
  ExpectFailure({"extract", "folder.gob", "out"}, "folder.gob: folder.gob is a folder");
  ExpectFailure({"export", "a.mat", "folder.bmp"}, "folder.bmp: Cannot create file folder.bmp");
  ExpectFailure({"sprite", "a.mat", "folder.spr"}, "folder.spr: File access denied");
  fs::create_directories(dir_ / "folder.cmp");
  ExpectFailure({"export", "--colormap", "folder.cmp", "a.mat", "out.bmp"},
                "folder.cmp: Cannot read the colormap");
  EXPECT_FALSE(fs::exists(dir_ / "out.bmp"));

  // extract: a file where a folder has to be made.
  dir_.Write("out/mat", std::string("a file"));
  const fixture::ChildResult extract = Cli({"extract", "a.gob", "out"});
  EXPECT_EQ(extract.exit_status, 1);
  EXPECT_TRUE(extract.err.starts_with("mat\\a.mat: Cannot create folder ")) << extract.err;
  EXPECT_EQ(extract.out, "1 of 2 files extracted to out, 0 refused, 1 failed\n");
  EXPECT_EQ(fixture::ReadFileBytes(dir_ / "out/mat"), fixture::BytesOf("a file"));
}

TEST_F(BrokenFileTest, AFileThatMayNotBeRead) {
  dir_.Write("locked.mat", fixture::PatternMat(4, 4));
  dir_.Write("locked.gob", TwoEntryGob());
  dir_.Write("locked.goo", TwoEntryGob());
  dir_.Write("locked.cmp", Bytes(17216, 1));
  dir_.Write("a.mat", fixture::PatternMat(4, 4));
  for (const char* name : {"locked.mat", "locked.gob", "locked.goo", "locked.cmp"}) {
    fixture::RemoveAllPermissions(dir_ / name);
  }
  constexpr bool kUnprivileged = true;
  ExpectFailure({"info", "locked.mat"}, "locked.mat: File access denied", kUnprivileged);
  ExpectFailure({"export", "locked.mat", "out.bmp"}, "locked.mat: File access denied",
                kUnprivileged);
  // A ".gob" whose first bytes cannot be read is no container; a ".goo" is opened and fails.
  ExpectFailure({"ls", "locked.gob"}, "locked.gob: locked.gob is not a container", kUnprivileged);
  ExpectFailure({"ls", "locked.goo"}, "locked.goo: File access denied", kUnprivileged);
  ExpectFailure({"cat", "locked.goo>b.pcx"}, "locked.goo>b.pcx: File access denied", kUnprivileged);
  ExpectFailure({"export", "--colormap", "locked.cmp", "a.mat", "out.bmp"},
                "locked.cmp: Cannot read the colormap", kUnprivileged);
  EXPECT_FALSE(fs::exists(dir_ / "out.bmp"));
}

// ---------------------------------------------------------------------------------------------
// Saving where saving cannot work: the old file stays as it was and the message says why.

TEST_F(BrokenFileTest, SavingIntoAReadOnlyFolderKeepsTheOldFiles) {
  dir_.Write("a.mat", fixture::PatternMat(4, 4));
  dir_.Write("ro/keep.bmp", std::string("old picture"));
  dir_.Write("ro/keep.spr", std::string("old sprite"));
  fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  constexpr bool kUnprivileged = true;
  for (const char* picture : {"ro/keep.bmp", "ro/new.png", "ro/new.jpg"}) {
    ExpectFailure({"export", "a.mat", picture},
                  std::string(picture) + ": Cannot create file " + picture, kUnprivileged);
  }
  ExpectFailure({"sprite", "a.mat", "ro/keep.spr"}, "ro/keep.spr: File access denied",
                kUnprivileged);
  EXPECT_EQ(fixture::ReadFileBytes(dir_ / "ro/keep.bmp"), fixture::BytesOf("old picture"));
  EXPECT_EQ(fixture::ReadFileBytes(dir_ / "ro/keep.spr"), fixture::BytesOf("old sprite"));
  EXPECT_EQ(fixture::FilesIn(dir_ / "ro"), (std::vector<std::string>{"keep.bmp", "keep.spr"}));
}

// A shared folder that only its owner may write, holding files that belong to the user: no
// temporary file can go beside them, so they are written in place.
TEST_F(BrokenFileTest, SavingOverTheUsersOwnFilesInAReadOnlyFolder) {
  dir_.Write("a.mat", fixture::PatternMat(4, 4));
  for (const char* name : {"shared/mine.spr", "shared/mine.bmp", "shared/mine.png"}) {
    const std::string path = dir_.Write(name, std::string(5000, 'x'));
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
  }
  fs::permissions(dir_ / "shared", fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
  constexpr bool kUnprivileged = true;
  const fixture::ChildResult sprite = Cli({"sprite", "a.mat", "shared/mine.spr"}, kUnprivileged);
  EXPECT_EQ(sprite.exit_status, 0) << sprite.err;
  const Bytes spr = fixture::ReadFileBytes(dir_ / "shared/mine.spr");
  EXPECT_EQ(std::string(spr.begin(), spr.begin() + 9), "#Sprite [");
  EXPECT_LT(spr.size(), 5000u);
  for (const char* picture : {"shared/mine.bmp", "shared/mine.png"}) {
    const fixture::ChildResult exported = Cli({"export", "a.mat", picture}, kUnprivileged);
    EXPECT_EQ(exported.exit_status, 0) << exported.err;
  }
  EXPECT_EQ(ReadBmp(dir_ / "shared/mine.bmp").width, 4);
  EXPECT_EQ(fixture::ReadFileBytes(dir_ / "shared/mine.png")[1], 'P');
  EXPECT_EQ(fixture::FilesIn(dir_ / "shared"),
            (std::vector<std::string>{"mine.bmp", "mine.png", "mine.spr"}));
}

TEST_F(BrokenFileTest, SavingOntoDevFullSaysDiskFull) {
  dir_.Write("a.mat", fixture::PatternMat(4, 4));
  // A picture name must carry its kind; a link gives /dev/full one.
  for (const char* picture : {"full.bmp", "full.png", "full.jpg"}) {
    fs::create_symlink("/dev/full", dir_ / picture);
    ExpectFailure({"export", "a.mat", picture}, std::string(picture) + ": Disk full");
  }
  ExpectFailure({"sprite", "a.mat", "/dev/full"}, "/dev/full: Disk full");
  struct stat info;
  ASSERT_EQ(::stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(BrokenFileTest, ImportingOntoDevFullSaysDiskFullAndOntoAReadOnlyFolderKeepsTheOldFile) {
  dir_.Write("a.png", GoodPng());
  fs::create_symlink("/dev/full", dir_ / "full.mat");
  ExpectFailure({"import", "a.png", "full.mat"}, "full.mat: Disk full");

  dir_.Write("ro/keep.mat", std::string("old texture"));
  fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  ExpectFailure({"import", "a.png", "ro/keep.mat"}, "ro/keep.mat: Cannot create file ro/keep.mat",
                true);
  EXPECT_EQ(fixture::ReadFileBytes(dir_ / "ro/keep.mat"), fixture::BytesOf("old texture"));
  EXPECT_EQ(fixture::FilesIn(dir_ / "ro"), std::vector<std::string>{"keep.mat"});
}

TEST_F(BrokenFileTest, SavingOntoAFullDiskKeepsTheOldFiles) {
  fs::create_directories(dir_ / "disk");
  std::string why_not;
  const auto disk = fixture::SmallDisk::Mount(dir_ / "disk", 256 * 1024, why_not);
  if (!disk) GTEST_SKIP() << why_not;
  dir_.Write("a.mat", fixture::PatternMat(64, 64));
  dir_.Write("disk/keep.bmp", std::string("old picture"));
  dir_.Write("disk/keep.png", std::string("old png"));
  dir_.Write("disk/keep.jpg", std::string("old jpeg"));
  dir_.Write("disk/keep.spr", std::string("old sprite"));
  disk->Fill("filler");

  for (const char* picture : {"disk/keep.bmp", "disk/keep.png", "disk/keep.jpg"}) {
    ExpectFailure({"export", "a.mat", picture}, std::string(picture) + ": Disk full");
  }
  ExpectFailure({"sprite", "a.mat", "disk/keep.spr"}, "disk/keep.spr: Disk full");
  EXPECT_EQ(fixture::ReadFileBytes(dir_ / "disk/keep.bmp"), fixture::BytesOf("old picture"));
  EXPECT_EQ(fixture::ReadFileBytes(dir_ / "disk/keep.png"), fixture::BytesOf("old png"));
  EXPECT_EQ(fixture::ReadFileBytes(dir_ / "disk/keep.jpg"), fixture::BytesOf("old jpeg"));
  EXPECT_EQ(fixture::ReadFileBytes(dir_ / "disk/keep.spr"), fixture::BytesOf("old sprite"));
  // No temporary file is left behind to fill the disk further.
  EXPECT_EQ(fixture::FilesIn(dir_ / "disk"),
            (std::vector<std::string>{"filler", "keep.bmp", "keep.jpg", "keep.png", "keep.spr"}));
}

// ---------------------------------------------------------------------------------------------
// Standard output that cannot take what a command writes: one message, exit status 1.

constexpr const char* kOutputDiskFull =
    "tallowmere-cli: Cannot write to standard output: Disk full\n";

TEST_F(BrokenFileTest, EveryCommandSaysWhenStandardOutputCannotBeWritten) {
  if (!fixture::kDevFull) GTEST_SKIP() << fixture::kWhyNoDevFull;
  dir_.Write("a.mat", fixture::PatternMat(4, 4));
  dir_.Write("a.gob", TwoEntryGob());
  // Larger than any buffer on the way, so that writing fails before the end.
  dir_.Write("big.gob", fixture::Gob2({{"big.bin", Bytes(3 << 20, 7)}}));
  dir_.Write("level/jkl/a.jkl", std::string("level"));
  dir_.Write("textures.gob", fixture::Gob2({{"mat\\a.mat", fixture::PatternMat(4, 4)}}));
  const std::vector<std::vector<std::string>> commands = {
      {"cat", "a.mat"},
      {"cat", "big.gob>big.bin"},
      {"info", "a.mat"},
      {"info", "--json", "a.mat"},
      {"ls", "a.gob"},
      {"ls", "--json", "a.gob"},
      {"settings"},
      {"sprite", "a.mat", "a.spr"},
      {"find", "a.mat"},
      {"extract", "a.gob", "extracted"},
      {"convert", "textures.gob", "pictures"},
      {"pack", "level", "level.gob"},
      {"--version"},
      {"ls", "--help"},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[1 % args.size()]);
    const fixture::ChildResult result = Cli(args, false, "/dev/full");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, kOutputDiskFull);
  }
  // What did not go to standard output was done all the same.
  EXPECT_TRUE(fs::exists(dir_ / "a.spr"));
  EXPECT_TRUE(fs::exists(dir_ / "extracted/b.pcx"));
  EXPECT_TRUE(fs::exists(dir_ / "level.gob"));
  EXPECT_TRUE(fs::exists(dir_ / "pictures/mat/a.png"));
}

TEST_F(BrokenFileTest, CatOntoAFullDiskSaysSo) {
  fs::create_directories(dir_ / "disk");
  std::string why_not;
  const auto disk = fixture::SmallDisk::Mount(dir_ / "disk", 256 * 1024, why_not);
  if (!disk) GTEST_SKIP() << why_not;
  dir_.Write("a.gob", TwoEntryGob());
  dir_.Write("big.gob", fixture::Gob2({{"big.bin", Bytes(1 << 20, 7)}}));
  // Room for part of the large entry, none for the small one once the disk is full.
  fixture::ChildResult result = Cli({"cat", "big.gob>big.bin"}, false, dir_ / "disk/big.bin");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, kOutputDiskFull);
  disk->Fill("filler");
  result = Cli({"cat", "a.gob>mat\\a.mat"}, false, dir_ / "disk/a.mat");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, kOutputDiskFull);
}

}  // namespace
