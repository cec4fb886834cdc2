// sprite, and what info --json and export add for the window's JKU labels and JPEG pictures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/cli/tests/cli_runner.h"
#include "imaging/jpeg_writer.h"
#include "imaging/mat.h"
#include "imaging/palette.h"
#include "platform/errors.h"
#include "testing/fixtures.h"
#include "vfs/game_files.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// A fresh TGameFiles is used each time. The tests pass full paths, so the file read is the one
// written by the test.
std::unique_ptr<TFile> OpenVirtualFile(const std::string& name) {
  TGameFiles files;
  return files.OpenVirtualFile(name);
}

const std::string kHeader =
    "#material   type  width  height  geo  light  tex  extralight  xoff  yoff  zoff\r\n";

// Builds the text the command prints. The template name is the output's base name plus "_sprite",
// and reference is the sprite file's name. Every line ends in CRLF.
std::string TemplateFor(const std::string& name, const std::string& reference) {
  return "# DESC:   " + name + "\r\n# BBOX: 0 0 0 0 0 0\r\n" + name + "        none\t" +
         std::string(14, ' ') +
         "orient=(0.000000/0.000000/0.000000) type=cog move=physics thingflags=0x10000000 sprite=" +
         reference + " mass=0.050000 physflags=0x200 vel=(0.000000/0.000000/0.000000)\r\n";
}

std::string FileText(const std::string& path) {
  const fixture::Bytes bytes = fixture::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The text after the header line.
std::string FieldLine(const std::string& path) {
  const std::string text = FileText(path);
  const auto at = text.find(kHeader);
  return at == std::string::npos ? std::string() : text.substr(at + kHeader.size());
}

// The first line names the full output path. A 64 × 64 texture with no options gets 0.20 for both
// width and height.
TEST(CliSpriteTest, WritesTheWindowsSpriteFileAndPrintsTheTemplate) {
  fixture::TempDir dir;
  const std::string mat = dir.Write("mat/torch.mat", fixture::PatternMat(64, 64));
  const std::string out = dir / "torch.spr";
  const CliResult r = RunCliWith({"sprite", mat, out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(FileText(out),
            "#Sprite [" + out + "] created by Tallowmere\r\n" + kHeader +
                "torch.mat  0  0.20     0.20    4     0     0     0.0      0.0    0.0     0.0\r\n");
  EXPECT_EQ(r.out, TemplateFor("torch_sprite", "torch.spr"));
}

struct SizeCase {
  const char* size;
  std::string width, height;
};

// An 8 × 255 texture at the track bar's positions.
TEST(CliSpriteTest, SizeAppliesTheTrackBarStep) {
  fixture::TempDir dir;
  const std::string mat = dir.Write("tall.mat", fixture::PatternMat(8, 255));
  const SizeCase cases[] = {
      {"0", "0.01", "0.40"}, {"2", "0.03", "0.80"}, {"3", "0.03", "1.00"}, {"4", "0.05", "1.59"}};
  for (const SizeCase& c : cases) {
    const std::string out = dir / "tall.spr";
    const CliResult r = RunCliWith({"sprite", "--size", c.size, mat, out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FieldLine(out), "tall.mat  0  " + c.width + "     " + c.height +
                                  "    4     0     0     0.0      0.0    0.0     0.0\r\n")
        << "size " << c.size;
  }
}

// "--yoff=2" shows that the "=" form is also read. "1,5" is written unchanged, comma included, and
// --type 7 replaces the default 0.
TEST(CliSpriteTest, GivenFieldsAreWrittenAsTyped) {
  fixture::TempDir dir;
  const std::string mat = dir.Write("wall.mat", fixture::PatternMat(64, 64));
  const std::string out = dir / "wall.spr";
  const CliResult r =
      RunCliWith({"sprite",       "--size", "4",       "--xoff", "-1.5",    "--yoff=2",
                  "--zoff",       "",       "--type",  "7",      "--width", "1,5",
                  "--geo",        "3",      "--light", "1",      "--tex",   "2",
                  "--extralight", "0.5",    mat,       out});
  ASSERT_EQ(r.status, 0) << r.err;
  // The height is still computed at --size 4; the empty zoff leaves its separators.
  EXPECT_EQ(FieldLine(out),
            "wall.mat  7  1,5     0.40    3     1     2     0.5      -1.5    2     \r\n");
}

struct NameCase {
  std::string out;
  std::string template_name;
  std::string reference;
};

TEST(CliSpriteTest, RelativeOutIsNamedByItsFullPath) {
  fixture::TempDir dir;
  const std::string mat = dir.Write("torch.mat", fixture::PatternMat(64, 64));
  // The working folder is restored at the end, and only EXPECTs stand in between, so no failure
  // skips the restore.
  const fs::path saved = fs::current_path();
  fs::current_path(dir.Path());
  // Only the last extension is replaced: "big.torch.spr" names big.torch_sprite. The output keeps
  // the name it was given: "torch" and "torch.txt" are written, yet the reference still reads
  // torch.spr.
  const NameCase cases[] = {{"big.torch.spr", "big.torch_sprite", "big.torch.spr"},
                            {"torch", "torch_sprite", "torch.spr"},
                            {"./sub/../torch.txt", "torch_sprite", "torch.spr"}};
  fs::create_directory("sub");
  for (const NameCase& c : cases) {
    const CliResult r = RunCliWith({"sprite", mat, c.out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, TemplateFor(c.template_name, c.reference)) << c.out;
    const std::string full = (fs::current_path() / fs::path(c.out)).lexically_normal().string();
    // The 10 extra characters are "#Sprite [" (9) and "]" (1). The header names the lexically
    // normal full path, with "./sub/.." removed.
    EXPECT_EQ(FileText(full).substr(0, full.size() + 10), "#Sprite [" + full + "]") << c.out;
  }
  fs::current_path(saved);
  EXPECT_TRUE(fs::exists(dir / "torch"));
  EXPECT_TRUE(fs::exists(dir / "torch.txt"));
  EXPECT_FALSE(fs::exists(dir / "torch.spr"));
}

TEST(CliSpriteTest, ABadTextureWritesNothing) {
  fixture::TempDir dir;
  // Four bytes of text are not a MAT.
  const std::string text = dir.Write("notes.mat", std::string("MAX "));
  const std::string out = dir / "a.spr";
  CliResult r = RunCliWith({"sprite", dir / "absent.mat", out});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, dir / "absent.mat" + ": Can't find file anywhere: " + dir / "absent.mat" + "\n");
  r = RunCliWith({"sprite", text, out});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, text + ": Not a MAT file\n");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(out));
}

// A file that cannot be written ends the command before the template; an old file stays whole.
TEST(CliSpriteTest, AFailedWriteKeepsTheOldFileAndPrintsNoTemplate) {
  fixture::TempDir dir;
  const std::string mat = dir.Write("torch.mat", fixture::PatternMat(64, 64));
  const std::string old = dir.Write("old.spr", std::string("keep me"));
  // Only read permission is left, so writing over old.spr fails while its old contents stay
  // readable.
  fs::permissions(old, fs::perms::owner_read | fs::perms::others_read);
  {
    fixture::Unprivileged as_user;
    const CliResult r = RunCliWith({"sprite", mat, old});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, old + ": File access denied\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(FileText(old), "keep me");

  // A folder that is not there is named.
  CliResult missing = RunCliWith({"sprite", mat, dir / "missing/torch.spr"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            dir / "missing/torch.spr" + ": The folder " + dir / "missing" + " does not exist\n");
  EXPECT_EQ(missing.out, "");
  // The message names the file's own missing folder, deep/er, not the first folder that is
  // missing, deep.
  missing = RunCliWith({"sprite", mat, dir / "deep/er/torch.spr"});
  EXPECT_EQ(missing.err,
            dir / "deep/er/torch.spr" + ": The folder " + dir / "deep/er" + " does not exist\n");
}

TEST(CliSpriteTest, WrongUsageExitsWithTwo) {
  // --size takes 0 to 4. 5, -1 and a non-number are usage errors, like a missing output.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"sprite", "a.mat"},
                                             {"sprite", "--size", "5", "a.mat", "a.spr"},
                                             {"sprite", "--size", "-1", "a.mat", "a.spr"},
                                             {"sprite", "--size", "x", "a.mat", "a.spr"}}) {
    const CliResult r = RunCliWith(args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
    EXPECT_EQ(r.out, "");
  }
}

TEST(CliInfoJkuTest, JsonCarriesTheJkuLabelTexts) {
  fixture::TempDir dir;
  const std::string mat = dir.Write("odd.mat", fixture::PatternMat(40, 72));
  const std::string colour = dir.Write("blue.mat", fixture::ColourMat(31));
  // Each file is one JSON line. The 40 × 72 texture's labels read 0.13 and 0.22, and the colour
  // MAT's read 0.20 and 0.20.
  const CliResult r = RunCliWith({"info", "--json", mat, colour});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("\"width\": 40, \"height\": 72, \"jku_width\": \"0.13\", "
                               "\"jku_height\": \"0.22\"}\n"));
  EXPECT_THAT(r.out, HasSubstr("\"jku_width\": \"0.20\", \"jku_height\": \"0.20\"}\n"));
}

TEST(CliExportJpegTest, WritesTheWindowsJpeg) {
  fixture::TempDir dir;
  const std::string mat = dir.Write("torch.mat", fixture::PatternMat(24, 16));
  // The expected bytes come from compressing the texture's bitmap with DefaultPalette.
  TMAT reader(OpenVirtualFile(mat));
  reader.SetPalette(DefaultPalette);
  const fixture::Bytes expected = CompressJpeg(*reader.GetBitmap());
  // The extension is matched without regard to case, and .jpg and .JPEG give identical files.
  for (const char* name : {"torch.jpg", "torch.JPEG"}) {
    const CliResult r = RunCliWith({"export", mat, dir / name});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fixture::ReadFileBytes(dir / name), expected) << name;
  }
}

TEST(CliExportJpegTest, UnknownExtensionsListTheAcceptedOnes) {
  const CliResult r = RunCliWith({"export", "a.mat", "a.gif"});
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr(".bmp, .jpg, .jpeg or .png"));
}

}  // namespace
