// info and export, and how the companion reports failures and wrong usage.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/cli/tests/cli_runner.h"
#include "imaging/palette.h"
#include "platform/byte_order.h"
#include "testing/fixtures.h"

namespace {

using fixture::Bytes;
using testing::HasSubstr;

// TALLOWMERE_VERSION_TEXT is a string literal joined at compile time.
TEST(CliVersionTest, NamesTheProgramAndItsVersion) {
  const CliResult r = RunCliWith({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "tallowmere-cli " TALLOWMERE_VERSION_TEXT "\n");
  EXPECT_EQ(r.err, "");
}

TEST(CliInfoTest, PrintsNameKindAndSize) {
  fixture::TempDir dir;
  const std::string wall = dir.Write("wall.mat", fixture::PatternMat(37, 23));
  const std::string blue = dir.Write("blue.mat", fixture::ColourMat(31));
  // One line per file, in argument order. A colour MAT reports 64 x 64.
  const CliResult r = RunCliWith({"info", wall, blue});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, wall + ": texture, 37 x 23 pixels\n" + blue + ": colour, 64 x 64 pixels\n");
  EXPECT_EQ(r.err, "");
}

TEST(CliInfoTest, JsonIsOneObjectPerLine) {
  fixture::TempDir dir;
  const std::string wall = dir.Write("wall.mat", fixture::PatternMat(8, 4));
  const CliResult r = RunCliWith({"info", "--json", wall});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string json_name;  // a Windows path's "\" escaped
  // Doubles every backslash in the path to match the JSON string.
  for (const char c : wall) json_name += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_THAT(r.out, HasSubstr("{\"name\": \"" + json_name +
                               "\", \"kind\": \"texture\", \"width\": 8, \"height\": 4"));
  EXPECT_EQ(r.out.back(), '\n');
  // A single file gives exactly one newline, the one ending its object.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
}

TEST(CliInfoTest, JsonEscapesAwkwardNames) {
  // The test is skipped where the file system cannot hold these names.
  if (!fixture::kAnyCharacterInNames) GTEST_SKIP() << fixture::kWhyNotAnyCharacterInNames;
  fixture::TempDir dir;
  const std::string odd = dir.Write("qu\"o\\te\t\xff.mat", fixture::PatternMat(2, 2));
  const CliResult r = RunCliWith({"info", "--json", odd});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr(R"(qu\"o\\te\t\u00ff.mat")"));
}

TEST(CliInfoTest, AFailingFileIsNamedAndTheOthersStillShown) {
  fixture::TempDir dir;
  const std::string wall = dir.Write("wall.mat", fixture::PatternMat(2, 2));
  const std::string text = dir.Write("notes.mat", std::string("hello, world"));
  std::filesystem::create_directory(dir / "folder.mat");
  // Each failure goes to standard error with status 1, while the readable file is still printed.
  const CliResult r = RunCliWith({"info", dir / "absent.mat", text, dir / "folder.mat", wall});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr(dir / "absent.mat" +
                               ": Can't find file anywhere: " + dir / "absent.mat" + "\n"));
  EXPECT_THAT(r.err, HasSubstr(text + ": Not a MAT file\n"));
  // A folder is no file: the lookup searches on, finds nothing, and says what the name is.
  EXPECT_THAT(r.err, HasSubstr(dir / "folder.mat" + ": " + dir / "folder.mat" + " is a folder\n"));
  EXPECT_EQ(r.out, wall + ": texture, 2 x 2 pixels\n");
}

TEST(CliExportTest, WritesTheBmpOfTheWindow) {
  fixture::TempDir dir;
  // Pixels run from 100 to 114, row by row, so each row's indices are easy to find.
  Bytes pixels(5 * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(100 + i);
  const std::string mat = dir.Write("odd.mat", fixture::TextureMat(5, 3, pixels));
  const CliResult r = RunCliWith({"export", mat, dir / "odd.bmp"});
  ASSERT_EQ(r.status, 0) << r.err;

  const Bytes bmp = fixture::ReadFileBytes(dir / "odd.bmp");
  // 54 header bytes plus 256 palette entries of 4 bytes each make 1078. Each 5-pixel row is padded
  // to 8 bytes, so 3 rows add 24, giving 1102.
  ASSERT_EQ(bmp.size(), 1078u + 8 * 3);
  // Offsets 2, 18, 22, 28 and 46 hold the file size, width, height, bits per pixel and colours
  // used.
  EXPECT_EQ(GetLE32(&bmp[2]), 1102u);
  EXPECT_EQ(GetLE32(&bmp[18]), 5u);
  EXPECT_EQ(GetLE32(&bmp[22]), 3u);
  EXPECT_EQ(GetLE16(&bmp[28]), 8);
  EXPECT_EQ(GetLE32(&bmp[46]), 256u);
  for (int i = 0; i < 256; ++i) {
    // Each BMP palette entry stores blue, green and red, the reverse of DefaultPalette's RGB
    // order.
    ASSERT_EQ(bmp[54 + 4 * i], DefaultPalette[3 * i + 2]) << i;
    ASSERT_EQ(bmp[54 + 4 * i + 1], DefaultPalette[3 * i + 1]) << i;
    ASSERT_EQ(bmp[54 + 4 * i + 2], DefaultPalette[3 * i]) << i;
  }
  // Bottom row first, the texture's own indices.
  EXPECT_EQ(Bytes(bmp.begin() + 1078, bmp.begin() + 1083), (Bytes{110, 111, 112, 113, 114}));
  // The top row, indices 100 to 104, starts at 1078 + 2 × 8 = 1094.
  EXPECT_EQ(Bytes(bmp.begin() + 1094, bmp.begin() + 1099), (Bytes{100, 101, 102, 103, 104}));
}

TEST(CliExportTest, FailuresNameTheFileAndWriteNothing) {
  fixture::TempDir dir;
  const std::string mat = dir.Write("wall.mat", fixture::PatternMat(4, 4));
  const std::string text = dir.Write("notes.mat", std::string("MAX "));

  CliResult r = RunCliWith({"export", text, dir / "a.bmp"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, text + ": Not a MAT file\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "a.bmp"));

  r = RunCliWith({"export", mat, dir / "missing/a.bmp"});
  EXPECT_EQ(r.status, 1);
  // A missing folder fails when the file is created.
  EXPECT_EQ(r.err, dir / "missing/a.bmp" + ": Cannot create file " + dir / "missing/a.bmp" + "\n");
}

TEST(CliUsageTest, WrongUsageExitsWithTwoAndAShortUsage) {
  // Every case is wrong usage: no command, an unknown command, a missing argument, an unknown
  // extension or an unknown option.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"info"},
      {"export", "a.mat"},
      {"export", "a.mat", "a.gif"},
      {"info", "--bogus", "a.mat"},
  };
  for (const auto& args : cases) {
    const CliResult r = RunCliWith(args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
    EXPECT_THAT(r.err, HasSubstr("tallowmere-cli: ")) << testing::PrintToString(args);
    // "sage" matches both "Usage" and "usage".
    EXPECT_THAT(r.err, HasSubstr("sage")) << testing::PrintToString(args);
    EXPECT_EQ(r.out, "");
  }
}

TEST(CliUsageTest, HelpGoesToStandardOutput) {
  // Asking for help is no error: status 0, with the text on standard output.
  const CliResult r = RunCliWith({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, HasSubstr("export"));
}

}  // namespace
