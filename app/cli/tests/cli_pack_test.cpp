// pack: a folder into a container, read back by extract, ls, cat, info and find.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/cli/tests/cli_runner.h"
#include "testing/fixtures.h"
#include "vfs/gob2_directory.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::BytesOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// Every file below a folder by its path relative to it, with its bytes.
std::map<std::string, Bytes> FilesBelow(const std::string& folder) {
  // Keys are generic paths with forward slashes, so a tree extracted on any platform compares
  // equal to its source. Because the map is ordered, one EXPECT_EQ checks both the set of names
  // and every file's bytes.
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), folder).generic_string()] =
          fixture::ReadFileBytes(entry.path().string());
    }
  }
  return files;
}

// Reads the container back through TGOB2Directory and lists its entries from index 0 to
// FileCount() - 1. This shows the order in which pack stored them, which the tests compare against
// sorted lists.
std::vector<std::string> EntryNames(const std::string& container) {
  TGOB2Directory directory(container);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < directory.FileCount(); ++i) {
    names.emplace_back(directory.FileName(i));
  }
  return names;
}

class CliPackTest : public testing::Test {
 protected:
  // Six files go in, and the pack tests count all of them. They include a folder two deep
  // (3do/mat), a name in upper case (Torch.MAT), a file of 70,000 bytes, an empty file and a
  // sprite text ending in CRLF.
  void SetUp() override {
    dir.Write("level/episode.jk", "episode");
    dir.Write("level/mat/wall.mat", fixture::PatternMat(8, 4));
    dir.Write("level/mat/Torch.MAT", fixture::RandomBytes(70'000, 1));
    dir.Write("level/3do/mat/b.mat", fixture::ColourMat(3));
    dir.Write("level/misc/spr/torch.spr", "torch.mat 0 0.2 0.2 4 0 0 0.0 0.0 0.0 0.0\r\n");
    // An empty file is still an entry: cog\empty.cog is listed and counted.
    dir.Write("level/cog/empty.cog", Bytes{});
  }

  // Each test gets a fresh folder. The container is placed beside level, not inside it.
  fixture::TempDir dir;
  const std::string level = dir / "level";
  const std::string gob = dir / "level.gob";
};

TEST_F(CliPackTest, PackThenExtractGivesEveryFileBack) {
  // The reported size must equal the container's size on disk. Only the text up to "in " is
  // checked.
  CliResult r = RunCliWith({"pack", level, gob});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_THAT(r.out, StartsWith("6 files packed into " + gob + " (" +
                                std::to_string(fs::file_size(gob)) + " bytes) in "));
  // Entries use "\" between folders and are sorted without regard to case. "mat\Torch.MAT" comes
  // before "mat\wall.mat" because t comes before w.
  EXPECT_THAT(EntryNames(gob),
              ElementsAre(R"(3do\mat\b.mat)", R"(cog\empty.cog)", "episode.jk", R"(mat\Torch.MAT)",
                          R"(mat\wall.mat)", R"(misc\spr\torch.spr)"));

  // Extracting into a new folder must rebuild the whole tree, byte for byte.
  r = RunCliWith({"extract", gob, dir / "back"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FilesBelow(dir / "back"), FilesBelow(level));
}

TEST_F(CliPackTest, LsCatInfoAndFindReadThePackedContainer) {
  ASSERT_EQ(RunCliWith({"pack", level, gob}).status, 0);
  // episode.jk is listed with 7 bytes, the length of "episode".
  CliResult r = RunCliWith({"ls", gob});
  // Folders are no entries, yet every folder on the way to one is listed, in order of first
  // appearance.
  EXPECT_EQ(r.out, "[3do]\n[cog]\n[mat]\n[misc]\nepisode.jk\t7\n");
  // Only the direct files of mat are listed. 3do\mat\b.mat is not under mat, so it does not
  // appear.
  r = RunCliWith({"ls", gob, "mat"});
  EXPECT_EQ(r.out, "Torch.MAT\t70000\nwall.mat\t" +
                       std::to_string(fixture::PatternMat(8, 4).size()) + "\n");

  // The path after ">" is matched without regard to case: MISC\SPR\TORCH.SPR finds
  // misc\spr\torch.spr.
  r = RunCliWith({"cat", gob + R"(>MISC\SPR\TORCH.SPR)"});
  EXPECT_EQ(r.out, "torch.mat 0 0.2 0.2 4 0 0 0.0 0.0 0.0 0.0\r\n");
  r = RunCliWith({"info", gob + R"(>mat\wall.mat)"});
  EXPECT_THAT(r.out, HasSubstr("8 x 4"));

  // A match is printed as the container, ">", then the entry's full path.
  r = RunCliWith({"find", "--jk", gob, "b.mat"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, gob + R"(>3do\mat\b.mat)"
                         "\n");
}

// The order is the names' without regard to letter case, never the folder's or the file system's.
TEST_F(CliPackTest, TheSameFilesAlwaysGiveTheSameBytes) {
  // "mat/c/x.mat" is a folder entry beside the file "mat/C.mat". Each file's content is its own
  // path, so the containers' bytes depend only on names and contents.
  const std::vector<std::string> paths = {"mat/b.mat", "mat/A.mat", "mat/c/x.mat", "mat/C.mat",
                                          "mat/a_b.mat"};
  // first writes the files in list order and second in reverse order, so the creation order
  // differs between the two folders.
  fixture::TempDir first, second;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    first.Write(paths[i], paths[i]);
    second.Write(paths[paths.size() - 1 - i], paths[paths.size() - 1 - i]);
  }
  ASSERT_EQ(RunCliWith({"pack", first.Path(), dir / "1.gob"}).status, 0);
  // The .goo extension and an upper-case .GOB are accepted, and neither changes a single byte of
  // the output.
  ASSERT_EQ(RunCliWith({"pack", second.Path(), dir / "2.goo"}).status, 0);
  ASSERT_EQ(RunCliWith({"pack", first.Path(), dir / "3.GOB"}).status, 0);
  EXPECT_EQ(fixture::ReadFileBytes(dir / "1.gob"), fixture::ReadFileBytes(dir / "2.goo"));
  EXPECT_EQ(fixture::ReadFileBytes(dir / "1.gob"), fixture::ReadFileBytes(dir / "3.GOB"));
  // "." sorts before "_" and "\", as in upper case.
  EXPECT_THAT(EntryNames(dir / "1.gob"),
              ElementsAre(R"(mat\A.mat)", R"(mat\a_b.mat)", R"(mat\b.mat)", R"(mat\C.mat)",
                          R"(mat\c\x.mat)"));
}

TEST_F(CliPackTest, TheMaskChoosesFilesByName) {
  // Patterns are separated by ";". *.mat also takes Torch.MAT, so the mask ignores case. The
  // result is 3 textures plus episode.jk, and the .spr and .cog files are left out.
  CliResult r = RunCliWith({"pack", "--mask", "*.mat;*.jk", level, gob});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, StartsWith("4 files packed"));
  EXPECT_THAT(EntryNames(gob),
              ElementsAre(R"(3do\mat\b.mat)", "episode.jk", R"(mat\Torch.MAT)", R"(mat\wall.mat)"));
}

#ifndef _WIN32
TEST_F(CliPackTest, LinksInsideTheFolderAreFollowedUnderTheirOwnNames) {
  // alias.mat links to wall.mat in its own folder, and textures links to the mat folder. Each
  // entry reached through a link keeps the link's name, so mat's three files appear a second time
  // under textures.
  fs::create_symlink("wall.mat", dir / "level/mat/alias.mat");
  fs::create_directory_symlink("mat", dir / "level/textures");
  ASSERT_EQ(RunCliWith({"pack", "--mask", "*.mat", level, gob}).status, 0);
  EXPECT_THAT(
      EntryNames(gob),
      ElementsAre(R"(3do\mat\b.mat)", R"(mat\alias.mat)", R"(mat\Torch.MAT)", R"(mat\wall.mat)",
                  R"(textures\alias.mat)", R"(textures\Torch.MAT)", R"(textures\wall.mat)"));
  // The entry reached through two links holds wall.mat's bytes.
  EXPECT_EQ(RunCliWith({"cat", gob + R"(>textures\alias.mat)"}).out,
            RunCliWith({"cat", gob + R"(>mat\wall.mat)"}).out);
}
#endif

// Packing into the folder itself, again and again, never packs the last container.
TEST_F(CliPackTest, TheOutputInsideTheFolderIsLeftOut) {
  // The output lies inside the folder being packed. The second run still counts 6 files and writes
  // identical bytes.
  const std::string inside = dir / "level/level.gob";
  ASSERT_EQ(RunCliWith({"pack", level, inside}).status, 0);
  const Bytes first = fixture::ReadFileBytes(inside);
  CliResult r = RunCliWith({"pack", level, inside});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, StartsWith("6 files packed"));
  EXPECT_EQ(fixture::ReadFileBytes(inside), first);
}

// what names the test instance, and make adds the one offending item below level/. err is the
// expected start of standard error.
struct Refusal {
  const char* what;
  std::function<void(const fixture::TempDir&)> make;  // adds to level/
  std::string err;                                    // the whole of standard error
};

class CliPackRefusalTest : public testing::TestWithParam<Refusal> {
 protected:
};

// Each case starts from one good file and an existing level.gob. A refusal must leave that
// container untouched.
TEST_P(CliPackRefusalTest, WritesNothing) {
  fixture::TempDir dir;
  dir.Write("level/mat/wall.mat", "wall");
  const std::string old = dir.Write("level.gob", "the old container");
  GetParam().make(dir);
  const CliResult r = RunCliWith({"pack", dir / "level", dir / "level.gob"});
  EXPECT_EQ(r.status, 1);
  // One line a refusal; a path made by the test ends some of them.
  EXPECT_THAT(r.err, StartsWith(GetParam().err));
  // The count of lines must match the expected text, and is at least one. For example, the
  // letter-case case expects 2 lines. "link outside" expects 0 newlines because its message ends
  // in a path, so max() makes that 1.
  EXPECT_EQ(
      std::count(r.err.begin(), r.err.end(), '\n'),
      std::max<std::ptrdiff_t>(1, std::count(GetParam().err.begin(), GetParam().err.end(), '\n')));
  EXPECT_THAT(r.out, HasSubstr(" refused, nothing written\n"));
  EXPECT_EQ(fixture::ReadFileBytes(old), BytesOf("the old container"));
  // No file whose name starts with ".tallowmere" may remain in the folder after a refusal.
  EXPECT_THAT(fixture::FilesIn(dir.Path()), testing::Each(testing::Not(StartsWith(".tallowmere"))));
}

std::vector<Refusal> RefusalCases() {
  std::vector<Refusal> cases = {
      Refusal{"long name",
              [](const fixture::TempDir& d) {
                // 120 "a"s plus ".mat" is 124 bytes, and the "mat\" prefix adds 4. That makes the
                // 128 bytes in the message, one more than the 127 an entry holds.
                d.Write("level/mat/" + std::string(120, 'a') + ".mat", "x");
              },
              "mat\\" + std::string(120, 'a') +
                  ".mat: refused: the name is 128 bytes long; an entry holds 127\n"},
      Refusal{"outside ASCII",
              [](const fixture::TempDir& d) { d.Write("level/mat/caf\xC3\xA9.mat", "x"); },
              "mat\\caf\xC3\xA9.mat: refused: the name holds a character outside ASCII (byte "
              "0xC3), which the games' 8-bit names cannot hold\n"},
  };
#ifndef _WIN32
  // Names and files that a Windows file system cannot hold, links, a pipe, sparse files.
  const std::vector<Refusal> posix = {
      Refusal{"letter case",
              [](const fixture::TempDir& d) {
                // On POSIX, MAT and mat are distinct folders, so three names that differ only in
                // case exist together. MAT\Wall.mat is named in both refusals, and each of the
                // other two gets its own line.
                d.Write("level/MAT/Wall.mat", "y");
                d.Write("level/mat/WALL.MAT", "z");
              },
              "mat\\WALL.MAT: refused: differs from MAT\\Wall.mat only in letter case\n"
              "mat\\wall.mat: refused: differs from MAT\\Wall.mat only in letter case\n"},
      Refusal{"folder and file", [](const fixture::TempDir& d) { d.Write("level/MAT", "a file"); },
              "MAT: refused: mat\\wall.mat makes this name a folder\n"},
      Refusal{"control character",
              [](const fixture::TempDir& d) { d.Write("level/a\tb.mat", "x"); },
              // Printed, the control character shows as "?".
              "a?b.mat: refused: the name holds the control character 0x09\n"},
      Refusal{"backslash", [](const fixture::TempDir& d) { d.Write("level/mat/a\\b.mat", "x"); },
              "mat\\a\\b.mat: refused: the file name holds \"\\\", which the games read "
              "between folders\n"},
      Refusal{"link outside",
              [](const fixture::TempDir& d) {
                // The link's target lies beside level, outside it. The message ends with that
                // target's path, so only its start is given.
                d.Write("secret.txt", "x");
                fs::create_symlink(d / "secret.txt", d / "level/mat/secret.mat");
              },
              "mat\\secret.mat: refused: the symbolic link leads outside the folder, to "},
      Refusal{
          "loop",
          [](const fixture::TempDir& d) { fs::create_directory_symlink("..", d / "level/mat/up"); },
          "mat\\up: refused: the symbolic link leads back into a folder it lies in\n"},
      Refusal{"broken link",
              [](const fixture::TempDir& d) {
                // The link's target is never created.
                fs::create_symlink("nowhere.mat", d / "level/gone.mat");
              },
              "gone.mat: refused: the symbolic link leads nowhere\n"},
      Refusal{"pipe",
              [](const fixture::TempDir& d) {
                // mkfifo makes a named pipe. A failing ASSERT here returns from the lambda only,
                // but it still fails the test.
                ASSERT_EQ(::mkfifo((d / "level/pipe.mat").c_str(), 0600), 0);
              },
              "pipe.mat: refused: not a file but a device, a pipe or a socket\n"},
      // Sparse files: refused from their sizes, before a byte of them is read.
      Refusal{"2 GiB",
              [](const fixture::TempDir& d) {
                // Each file is resized to 1 GiB (1 << 30 = 1073741824 bytes) without writing, so
                // both stay sparse. The two together give 2147483648 bytes, and the reported
                // 2147484072 is 424 bytes more. That passes 2^31 - 1, so big2.bin is refused.
                for (const char* name : {"level/big1.bin", "level/big2.bin"}) {
                  d.Write(name, "");
                  fs::resize_file(d / name, std::uintmax_t{1} << 30);
                }
              },
              "big2.bin: refused: the container would pass 2 GiB with this entry "
              "(2147484072 bytes), beyond what its signed 32-bit offsets reach\n"},
  };
  // The POSIX-only cases run after the two portable ones.
  cases.insert(cases.end(), posix.begin(), posix.end());
#endif
  return cases;
}

// Test names may hold only letters, digits and "_", so every other character becomes "_". For
// example, "2 GiB" becomes 2_GiB.
INSTANTIATE_TEST_SUITE_P(Cases, CliPackRefusalTest, testing::ValuesIn(RefusalCases()),
                         [](const testing::TestParamInfo<Refusal>& info) {
                           std::string name = info.param.what;
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

#ifndef _WIN32
TEST_F(CliPackTest, AFileThatCannotBeReadLeavesTheOldContainer) {
  dir.Write("level.gob", "the old container");
  // The folder and the old container get full permissions and wall.mat gets none. That way,
  // reading wall.mat is the only step that can fail.
  fs::permissions(dir.Path(), fs::perms::all);
  fs::permissions(gob, fs::perms::all);
  fs::permissions(dir / "level/mat/wall.mat", fs::perms::none);
  CliResult r;
  {
    // pack runs inside the Unprivileged scope, and all checks run after that scope has ended.
    fixture::Unprivileged as_user;
    r = RunCliWith({"pack", level, gob});
  }
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "mat\\wall.mat: File access denied\n");
  // Stopping at the first unreadable file reports 0 files packed.
  EXPECT_EQ(r.out, "0 files packed into " + gob + ": nothing written\n");
  EXPECT_EQ(fixture::ReadFileBytes(gob), BytesOf("the old container"));
  // Only the source folder and the old container remain, with nothing left over from the failed
  // run.
  EXPECT_THAT(fixture::FilesIn(dir.Path()), ElementsAre("level", "level.gob"));
}
#endif

TEST_F(CliPackTest, UsageAndFolderErrors) {
  // Missing arguments and a wrong extension are usage errors with status 2.
  EXPECT_EQ(RunCliWith({"pack"}).status, 2);
  EXPECT_EQ(RunCliWith({"pack", level}).status, 2);
  CliResult r = RunCliWith({"pack", level, dir / "level.zip"});
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("the container's name must end in .gob or .goo"));

  // A missing folder and a path that is a file both fail with status 1, and no container is
  // created.
  r = RunCliWith({"pack", dir / "missing", gob});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, dir / "missing" + ": Folder not found\n");
  r = RunCliWith({"pack", dir / "level/episode.jk", gob});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, dir / "level/episode.jk" + ": Not a folder\n");
  EXPECT_FALSE(fs::exists(gob));
}

}  // namespace
