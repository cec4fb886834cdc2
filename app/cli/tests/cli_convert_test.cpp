// convert: folders and containers to pictures, failures, and parallel runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/cli/tests/cli_runner.h"
#include "testing/fixtures.h"

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using testing::HasSubstr;

// Lists only regular files, as paths relative to folder with "/" separators, then sorts them.
// Comparisons therefore do not depend on the order the directory walk returns, and empty folders
// do not appear.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file())
      files.push_back(entry.path().lexically_relative(folder).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(CliConvertTest, AContainersTexturesLandUnderTheirOwnPaths) {
  fixture::TempDir dir;
  const std::string gob =
      dir.Write("res.gob", fixture::Gob2({{R"(mat\wall.mat)", fixture::PatternMat(8, 8)},
                                          {R"(3do\mat\Door.MAT)", fixture::PatternMat(5, 3)},
                                          {R"(misc\cmp\dflt.cmp)", Bytes(100, 1)},
                                          {"top.mat", fixture::ColourMat(31)}}));
  const CliResult r = RunCliWith({"convert", gob, dir / "out"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The .cmp entry gives no picture and is not counted among the textures. Each picture keeps the
  // entry's folder and the case of its name ("Door"), with its extension replaced.
  EXPECT_EQ(FilesBelow(dir / "out"),
            (std::vector<std::string>{"3do/mat/Door.png", "mat/wall.png", "top.png"}));
  // The elapsed time varies from run to run, so only the text around it is matched.
  EXPECT_THAT(r.out, HasSubstr("3 of 3 textures converted to " + dir / "out" + " as png in "));
  EXPECT_THAT(r.out, HasSubstr(" s, 0 failed\n"));
  EXPECT_EQ(r.err, "");
}

// For each format, convert over a folder must write the same bytes that export writes for each
// texture on its own.
TEST(CliConvertTest, GivesTheSamePicturesAsExport) {
  fixture::TempDir dir;
  dir.Write("src/a.mat", fixture::PatternMat(37, 23));
  dir.Write("src/deeper/B.Mat", fixture::PatternMat(16, 16));
  for (const char* format : {"bmp", "png", "jpg"}) {
    const std::string out = dir / (std::string("out-") + format);
    ASSERT_EQ(RunCliWith({"convert", "--format", format, dir / "src", out}).status, 0) << format;
    for (const char* texture : {"a", "deeper/B"}) {
      const std::string exported = dir / (std::string("exported.") + format);
      // The source path must use each file's extension as it was written on disk: ".mat" for a,
      // ".Mat" for deeper/B.
      const std::string source =
          dir / "src" + "/" + texture + (texture[0] == 'a' ? ".mat" : ".Mat");
      ASSERT_EQ(RunCliWith({"export", source, exported}).status, 0);
      EXPECT_EQ(fixture::ReadFileBytes(out + "/" + texture + "." + format),
                fixture::ReadFileBytes(exported))
          << texture << " as " << format;
    }
  }
}

// "wall*" is tested against the file name alone, so sub/wall2.mat matches despite its folder.
// wall.txt also fits the mask but is no texture, so nothing is written for it.
TEST(CliConvertTest, TheMaskChoosesByFileName) {
  fixture::TempDir dir;
  for (const char* name : {"src/wall1.mat", "src/sub/wall2.mat", "src/door.mat", "src/wall.txt"}) {
    dir.Write(name, fixture::PatternMat(2, 2));
  }
  const CliResult r = RunCliWith({"convert", "--mask", "wall*", dir / "src", dir / "out"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FilesBelow(dir / "out"), (std::vector<std::string>{"sub/wall2.png", "wall1.png"}));
}

// Only good.mat converts. bad.mat is not a texture, escape.mat would leave the output folder, and
// MAT\GOOD.MAT maps to the same picture as mat\good.mat. Each of the three is named on standard
// error and counted as failed.
TEST(CliConvertTest, FailuresAreNamedSkippedAndMakeTheExitStatusOne) {
  fixture::TempDir dir;
  const std::string gob =
      dir.Write("res.gob", fixture::Gob2({{R"(mat\good.mat)", fixture::PatternMat(4, 4)},
                                          {R"(mat\bad.mat)", fixture::BytesOf("not a texture")},
                                          {R"(..\escape.mat)", fixture::PatternMat(4, 4)},
                                          {R"(MAT\GOOD.MAT)", fixture::PatternMat(4, 4)}}));
  const CliResult r = RunCliWith({"convert", gob, dir / "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(FilesBelow(dir / "out"), (std::vector<std::string>{"mat/good.png"}));
  // The escaping entry wrote nothing beside the output folder either.
  EXPECT_FALSE(fs::exists(dir / "escape.png"));
  EXPECT_THAT(r.err, HasSubstr(R"(mat\bad.mat: Not a MAT file)"));
  EXPECT_THAT(r.err, HasSubstr(R"(..\escape.mat: refused: the name would land outside )"));
  EXPECT_THAT(r.err,
              HasSubstr(R"(MAT\GOOD.MAT: skipped: mat\good.mat is converted to the same picture)"));
  EXPECT_THAT(r.out, HasSubstr("1 of 4 textures converted"));
  EXPECT_THAT(r.out, HasSubstr(", 3 failed\n"));
}

// 24 textures, each of a different size, so that the pictures differ. Four jobs must give the same
// set of files and the same bytes as one job.
TEST(CliConvertTest, ParallelRunsWriteWhatASerialRunWrites) {
  fixture::TempDir dir;
  std::vector<fixture::GobEntry> entries;
  for (int i = 0; i < 24; ++i) {
    entries.push_back({"mat\\t" + std::to_string(i) + ".mat", fixture::PatternMat(16 + i, 40 - i)});
  }
  const std::string gob = dir.Write("res.goo", fixture::Gob2(entries));
  ASSERT_EQ(RunCliWith({"convert", "--jobs", "1", gob, dir / "serial"}).status, 0);
  ASSERT_EQ(RunCliWith({"convert", "--jobs", "4", gob, dir / "parallel"}).status, 0);
  const auto files = FilesBelow(dir / "serial");
  // Checking the count first keeps the comparisons below from passing over an empty list.
  ASSERT_EQ(files.size(), 24u);
  EXPECT_EQ(FilesBelow(dir / "parallel"), files);
  for (const std::string& f : files) {
    EXPECT_EQ(fixture::ReadFileBytes(dir / "parallel" + "/" + f),
              fixture::ReadFileBytes(dir / "serial" + "/" + f))
        << f;
  }
}

// The format in any letter case; a number of jobs that is no number says so.
TEST(CliConvertTest, OptionsAreReadAsAUserTypesThem) {
  fixture::TempDir dir;
  dir.Write("src/a.mat", fixture::PatternMat(4, 4));
  // "JPG" is accepted in capitals. The files and the summary use the lower-case "jpg".
  CliResult r = RunCliWith({"convert", "--format", "JPG", dir / "src", dir / "out"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FilesBelow(dir / "out"), std::vector<std::string>{"a.jpg"});
  EXPECT_THAT(r.out, HasSubstr(" as jpg in "));
  r = RunCliWith({"convert", "--jobs", "abc", dir / "src", dir / "out"});
  // A non-numeric job count is a usage error, status 2.
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("--jobs: abc is not a number\n"));
  r = RunCliWith({"import", "--format", "RGB565", dir / "none.png", dir / "x.mat"});
  // "RGB565" in capitals is also taken as a format: the status is 1 for the missing picture, not 2
  // for the option.
  EXPECT_EQ(r.status, 1);  // the format is taken; the picture is what is missing
}

// An output folder that cannot be made ends the run with one message; textures in folders of one
// name in any letter case land in one folder.
TEST(CliConvertTest, TheOutputFolderIsMadeOnceAndFoldersOfOneNameAreOne) {
  fixture::TempDir dir;
  const std::string gob =
      dir.Write("res.gob", fixture::Gob2({{R"(mat\a.mat)", fixture::PatternMat(4, 4)},
                                          {R"(MAT\b.mat)", fixture::PatternMat(4, 4)},
                                          {R"(Mat\c.mat)", fixture::PatternMat(4, 4)}}));
  const std::string file = dir.Write("file", std::string("x"));
  // The output folder would have to be under a regular file, so it cannot be made.
  CliResult r = RunCliWith({"convert", gob, file + "/out"});
  EXPECT_EQ(r.status, 1);
  // Exactly one line of error: the run stops at the output folder instead of reporting each
  // texture.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_THAT(r.err, HasSubstr(file + "/out: Cannot create folder"));
  // No summary is printed when the run never starts.
  EXPECT_EQ(r.out, "");

  r = RunCliWith({"convert", gob, dir / "out"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The three spellings of mat give one folder holding all three pictures.
  EXPECT_EQ(FilesBelow(dir / "out"),
            (std::vector<std::string>{"mat/a.png", "mat/b.png", "mat/c.png"}));
}

TEST(CliConvertTest, ASourceThatIsNeitherFolderNorContainerIsAnError) {
  fixture::TempDir dir;
  const std::string text = dir.Write("notes.txt", std::string("hello"));
  CliResult r = RunCliWith({"convert", dir / "absent.gob", dir / "out"});
  EXPECT_EQ(r.status, 1);
  // A missing source is reported with its path as prefix and again in the message.
  EXPECT_EQ(r.err, dir / "absent.gob" + ": " + dir / "absent.gob" + " not found\n");
  r = RunCliWith({"convert", text, dir / "out"});
  EXPECT_EQ(r.status, 1);
  // An existing file that is neither a folder nor a container is refused as not a container.
  EXPECT_EQ(r.err, text + ": " + text + " is not a container\n");
  // An unknown format is a usage error, status 2.
  EXPECT_EQ(RunCliWith({"convert", "--format", "gif", text, dir / "out"}).status, 2);
}

}  // namespace
