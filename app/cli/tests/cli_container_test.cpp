// ls, cat and extract on containers that the tests write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/cli/tests/cli_runner.h"
#include "testing/fixtures.h"

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::BytesOf;
using testing::HasSubstr;

// Builds the string from the byte range rather than as a C string, so zero bytes stay in it and a
// byte-for-byte comparison with the command's output also covers them.
std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Each test gets its own temporary folder and a freshly written res.gob. It holds three entries
// under mat (one of them in mat\sub), one under misc and one at the top level.
class CliContainerTest : public testing::Test {
 protected:
  // Declared before gob on purpose: members are initialised in declaration order, and gob's
  // initialiser writes into dir, so dir must already exist.
  fixture::TempDir dir;
  // Binary data with zero bytes and line ends, which must pass through unchanged.
  const Bytes wall = {'M', 'A', 'T', ' ', 0, 1, '\r', '\n', 0xff, '\n', 0};
  // The sizes that ls reports below come from these bytes: wall.mat 11, b.bm 2, c.mat 3, jk.cmp 4.
  const std::string gob = dir.Write("res.gob", fixture::Gob2({{R"(mat\wall.mat)", wall},
                                                              {R"(mat\b.bm)", BytesOf("bm")},
                                                              {R"(mat\sub\c.mat)", BytesOf("ccc")},
                                                              {"jk.cmp", BytesOf("cmp!")},
                                                              {R"(misc\a.pcx)", BytesOf("pcx")}}));
};

TEST_F(CliContainerTest, LsListsFoldersThenFilesWithSizes) {
  CliResult r = RunCliWith({"ls", gob});
  EXPECT_EQ(r.status, 0) << r.err;
  // At the top level, folders come first in brackets, then files with a tab and their size. jk.cmp
  // is the only file there, and "cmp!" is 4 bytes.
  EXPECT_EQ(r.out, "[mat]\n[misc]\njk.cmp\t4\n");

  r = RunCliWith({"ls", gob, "MAT"});
  EXPECT_EQ(r.status, 0) << r.err;
  // "MAT" finds the folder mat, so folder lookup ignores letter case. wall.mat is listed before
  // b.bm even though "b.bm" sorts first, so files keep their order in the container.
  EXPECT_EQ(r.out, "[sub]\nwall.mat\t11\nb.bm\t2\n");

  // The mask filters files, never folders; "/" stands for "\".
  r = RunCliWith({"ls", "--mask", "*.MAT;*.cmp", gob, "mat/"});
  // ";" separates the patterns, and "*.MAT" matches wall.mat, so matching ignores case. b.bm fits
  // neither pattern. The trailing "/" in "mat/" is accepted.
  EXPECT_EQ(r.out, "[sub]\nwall.mat\t11\n");
  r = RunCliWith({"ls", "--mask", "*.mat", gob, R"(mat\sub)"});
  // Inside mat\sub only c.mat fits the mask, and that folder holds no subfolders to list.
  EXPECT_EQ(r.out, "c.mat\t3\n");
}

// Every folder on the way to an entry is a folder of the container, also one that holds only
// folders; "/" stands for "\\" in every name inside a container.
TEST_F(CliContainerTest, LsListsAndEntersEveryFolderOnTheWay) {
  // No entry sits directly at the top level or in 3do or misc. Those folders exist only as steps
  // on the way to deeper entries.
  const std::string nested =
      dir.Write("nested.gob", fixture::Gob2({{R"(3do\mat\a.mat)", BytesOf("a")},
                                             {R"(misc\cmp\dflt.cmp)", BytesOf("cmp")}}));
  CliResult r = RunCliWith({"ls", nested});
  EXPECT_EQ(r.status, 0) << r.err;
  // Both top folders are listed although neither holds a file of its own.
  EXPECT_EQ(r.out, "[3do]\n[misc]\n");
  r = RunCliWith({"ls", nested, "3do"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "[mat]\n");
  r = RunCliWith({"ls", "--json", nested, "misc"});
  // A folder that holds only folders still gives a files array, which is empty.
  EXPECT_EQ(r.out, "{\"folders\": [\"cmp\"], \"files\": []}\n");
  r = RunCliWith({"ls", nested, "3do/mat"});
  EXPECT_EQ(r.out, "a.mat\t1\n");

  // cat names an entry as the container path, ">", then the entry path, here with "/" in place of
  // "\".
  r = RunCliWith({"cat", nested + ">3do/mat/a.mat"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "a");
  // The same "/" spelling reaches c.mat, two folders deep in the fixture's container.
  r = RunCliWith({"cat", gob + ">mat/sub/c.mat"});
  EXPECT_EQ(r.out, "ccc");
}

// The games' names are 8-bit text: a name with a control character is never printed as it is
// (each such byte shows as "?") nor made a file.
TEST_F(CliContainerTest, NamesWithControlCharactersAreShownAsQuestionMarksAndNotExtracted) {
  // The backslash inside the second name makes everything before it a folder. That folder's name
  // therefore holds the control byte, and ls shows it at the top level.
  const std::string odd = dir.Write("odd.gob", fixture::Gob2({{"bell\x07.mat", BytesOf("b")},
                                                              {"esc\x1b[2J\\x.mat", BytesOf("e")},
                                                              {"fine.mat", BytesOf("f")}}));
  CliResult r = RunCliWith({"ls", odd});
  EXPECT_EQ(r.status, 0) << r.err;
  // Each control byte, 0x07 and 0x1B, prints as a single "?". The names are otherwise unchanged.
  EXPECT_EQ(r.out, "[esc?[2J]\nbell?.mat\t1\nfine.mat\t1\n");

  const std::string dest = dir / "out";
  r = RunCliWith({"extract", odd, dest});
  // Any refused entry makes the exit status 1, although the remaining entry was written.
  EXPECT_EQ(r.status, 1);
  // Each refusal shows the name with "?" in place of the byte and then gives the byte itself in
  // hex.
  EXPECT_EQ(r.err,
            "bell?.mat: refused: the name holds the control character 0x07\n"
            "esc?[2J\\x.mat: refused: the name holds the control character 0x1B\n");
  // The summary counts entries extracted, refused and failed out of all entries in the container.
  EXPECT_EQ(r.out, "1 of 3 files extracted to " + dest + ", 2 refused, 0 failed\n");
  // Neither refused name, nor the folder of the second one, exists under dest.
  EXPECT_EQ(fixture::FilesIn(dest), std::vector<std::string>{"fine.mat"});
}

// Folders that differ only in letter case are one folder of the container, and one on disk,
// spelt as the first entry spells it.
TEST_F(CliContainerTest, ExtractWritesFoldersOfOneNameInAnyCaseAsOne) {
  const std::string mixed =
      dir.Write("mixed.gob", fixture::Gob2({{R"(mat\a.mat)", BytesOf("a")},
                                            {R"(MAT\b.mat)", BytesOf("b")},
                                            {R"(Mat\Sub\c.mat)", BytesOf("c")},
                                            {R"(mat\SUB\d.mat)", BytesOf("d")}}));
  const std::string dest = dir / "out";
  const CliResult r = RunCliWith({"extract", mixed, dest});
  EXPECT_EQ(r.status, 0) << r.err;
  // The four spellings of mat give one folder, named "mat" as the first entry spells it.
  EXPECT_EQ(fixture::FilesIn(dest), std::vector<std::string>{"mat"});
  // "Sub" is spelt as "Mat\Sub\c.mat", the first entry that names that folder, writes it. d.mat's
  // "SUB" lands in that same folder.
  EXPECT_EQ(fixture::FilesIn(dir / "out/mat"), (std::vector<std::string>{"Sub", "a.mat", "b.mat"}));
  EXPECT_EQ(fixture::FilesIn(dir / "out/mat/Sub"), (std::vector<std::string>{"c.mat", "d.mat"}));
  // ls also shows the four spellings as one folder.
  EXPECT_EQ(RunCliWith({"ls", mixed}).out, "[mat]\n");
}

TEST_F(CliContainerTest, LsJsonIsOneObject) {
  CliResult r = RunCliWith({"ls", "--json", gob, "mat"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"folders\": [\"sub\"], \"files\": [{\"name\": \"wall.mat\", \"size\": 11}, "
            "{\"name\": \"b.bm\", \"size\": 2}]}\n");
  // A mask that matches nothing still gives one object, with both arrays empty.
  r = RunCliWith({"ls", "--json", "--mask", "*.x", gob, R"(mat\sub)"});
  EXPECT_EQ(r.out, "{\"folders\": [], \"files\": []}\n");
}

TEST_F(CliContainerTest, LsFailsOnAMissingFolderOrContainer) {
  CliResult r = RunCliWith({"ls", gob, "nothing"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // Nothing goes to standard output. The error names the container, then the folder as it was
  // given.
  EXPECT_EQ(r.err, gob + ": Folder not found: nothing\n");

  const std::string missing = dir / "missing.gob";
  r = RunCliWith({"ls", missing});
  EXPECT_EQ(r.status, 1);
  // The path appears twice: once as the message's prefix, and once inside the message from opening
  // the container.
  EXPECT_EQ(r.err, missing + ": " + missing + " not found\n");

  // The content, not the name, decides: this file is refused because its bytes are not a
  // container.
  const std::string text = dir.Write("notes.goo", "not a container");
  r = RunCliWith({"ls", text});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr(" is not a GOB 2.0 file"));

  // Missing arguments are a usage error, with status 2, apart from the status 1 of a failed
  // operation.
  EXPECT_EQ(RunCliWith({"ls"}).status, 2);
}

TEST_F(CliContainerTest, CatWritesExactlyTheEntrysBytes) {
  // Size bytes, not the bytes of the next entry that a TSubFile would read on into.
  CliResult r = RunCliWith({"cat", gob + R"(>MAT\Wall.mat)"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The output equals wall's bytes, so neither the zero bytes nor the "\r\n" are altered on the
  // way out. "MAT\Wall.mat" also shows that the entry lookup ignores case.
  EXPECT_EQ(r.out, Text(wall));
  EXPECT_EQ(r.err, "");

  r = RunCliWith({"cat", gob + ">jk.cmp"});
  EXPECT_EQ(r.out, "cmp!");

  // A plain file whole.
  const Bytes big(200000, 0x5a);
  // Without ">" the argument is a plain file, and cat writes all 200000 bytes of it.
  r = RunCliWith({"cat", dir.Write("big.bin", big)});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Text(big));
}

TEST_F(CliContainerTest, CatFailsOnMissingAndCutFiles) {
  CliResult r = RunCliWith({"cat", gob + ">none.mat"});
  EXPECT_EQ(r.status, 1);
  // The message's prefix is the whole argument, and the entry path follows "File not found:".
  EXPECT_EQ(r.err, gob + ">none.mat: File not found: none.mat\n");

  r = RunCliWith({"cat", dir / "missing.mat"});
  EXPECT_EQ(r.status, 1);
  // For a missing plain file the message names no entry after "File not found".
  EXPECT_EQ(r.err, dir / "missing.mat" + ": File not found\n");

  // The directory claims more bytes than the container holds.
  const std::string cut = dir.Write(
      "cut.gob",
      fixture::Gob2Raw("GOB ", 2, {{16 + 2 * 136, 100, "a"}, {0, -1, "b"}}, BytesOf("short")));
  r = RunCliWith({"cat", cut + ">a"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, cut + ">a: Read beyond end of file\n");
  r = RunCliWith({"cat", cut + ">b"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, cut + ">b: Invalid size -1\n");
}

// With no mask, every entry is written under dest, folders included.
TEST_F(CliContainerTest, ExtractWritesEveryEntryBelowDest) {
  const std::string dest = dir / "out";
  const CliResult r = RunCliWith({"extract", gob, dest});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // 5 of 5: every entry in the fixture's container, the .cmp and .pcx ones as well as the
  // textures.
  EXPECT_EQ(r.out, "5 of 5 files extracted to " + dest + ", 0 refused, 0 failed\n");
  // The bytes read back equal wall exactly, so extraction alters neither zero bytes nor line ends.
  EXPECT_EQ(fixture::ReadFileBytes(dir / "out/mat/wall.mat"), wall);
  EXPECT_EQ(Text(fixture::ReadFileBytes(dir / "out/mat/sub/c.mat")), "ccc");
  EXPECT_EQ(Text(fixture::ReadFileBytes(dir / "out/jk.cmp")), "cmp!");
  EXPECT_EQ(Text(fixture::ReadFileBytes(dir / "out/misc/a.pcx")), "pcx");
}

TEST_F(CliContainerTest, ExtractWithAMaskMatchesFileNamesOnly) {
  const std::string dest = dir / "out";
  const CliResult r = RunCliWith({"extract", "--mask", "*.mat", gob, dest});
  EXPECT_EQ(r.status, 0) << r.err;
  // The total counts only the entries that fit the mask: 2, not the 5 in the container.
  EXPECT_EQ(r.out, "2 of 2 files extracted to " + dest + ", 0 refused, 0 failed\n");
  EXPECT_TRUE(fs::exists(dir / "out/mat/wall.mat"));
  EXPECT_TRUE(fs::exists(dir / "out/mat/sub/c.mat"));
  // b.bm sits in the same folder as wall.mat but does not fit "*.mat", so it is not written.
  EXPECT_FALSE(fs::exists(dir / "out/mat/b.bm"));
  EXPECT_FALSE(fs::exists(dir / "out/jk.cmp"));
}

// Twelve names that climb out of dest, start at a root or a drive, or come down to nothing must
// each be refused. Extraction then carries on with the next entry.
TEST_F(CliContainerTest, ExtractRefusesNamesThatLeaveDestAndGoesOn) {
  const std::vector<std::string> unsafe = {
      R"(..\evil1)", R"(mat\..\..\evil2)", R"(\evil3)",    "/tmp/evil4", R"(C:\evil5)",
      "c:evil6",     R"(...\evil7)",       R"(.. \evil8)", "..",         "",
      R"(.\.\)",     R"(mat/../../evil9)"};
  std::vector<fixture::GobEntry> entries;
  for (const std::string& name : unsafe) entries.push_back({name, BytesOf("bad")});
  // "." steps are dropped, so this entry lands at ok/fine.txt.
  entries.push_back({R"(.\ok\.\fine.txt)", BytesOf("fine")});
  // ".." inside a longer name is an ordinary name, not a step up, so this entry is written.
  entries.push_back({R"(dots..name\x..y)", BytesOf("dots")});
  const std::string container = dir.Write("evil.gob", fixture::Gob2(entries));
  // dest is two levels below the temporary folder, so a name that escapes one or two levels would
  // still land inside it, where the scan below would find it.
  const std::string dest = dir / "deep/out";

  const CliResult r = RunCliWith({"extract", container, dest});
  EXPECT_EQ(r.status, 1);
  // 14 entries: the 12 unsafe names plus the 2 that are allowed.
  EXPECT_EQ(r.out, "2 of 14 files extracted to " + dest + ", 12 refused, 0 failed\n");
  for (const std::string& name : unsafe) {
    // Every unsafe name is reported, not only the first one found.
    EXPECT_THAT(r.err, HasSubstr(name + ": refused: the name would land outside " + dest + "\n"));
  }
  EXPECT_EQ(Text(fixture::ReadFileBytes(dir / "deep/out/ok/fine.txt")), "fine");
  EXPECT_EQ(Text(fixture::ReadFileBytes(dir / "deep/out/dots..name/x..y")), "dots");
  // Nothing landed beside or above the destination.
  std::vector<std::string> written;
  // Walks the whole temporary folder, which also holds res.gob from the fixture, so any stray file
  // would show up here.
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
    if (entry.is_regular_file())
      written.push_back(fs::relative(entry.path(), dir.Path()).generic_string());
  }
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"deep/out/dots..name/x..y", "deep/out/ok/fine.txt",
                                               "evil.gob", "res.gob"}));
}

TEST_F(CliContainerTest, ExtractReportsFailedEntriesAndGoesOn) {
  // "a" runs past the container's end; "blocker" is a file where "blocker\b" needs a folder.
  const std::string container =
      dir.Write("cut.gob", fixture::Gob2Raw("GOB ", 3,
                                            {{16 + 3 * 136, 100, "a"},
                                             {16 + 3 * 136, 2, "blocker"},
                                             {16 + 3 * 136, 2, R"(blocker\b)"}},
                                            BytesOf("short")));
  const std::string dest = dir / "out";
  const CliResult r = RunCliWith({"extract", container, dest});
  EXPECT_EQ(r.status, 1);
  // One written, none refused, and two failed: a, which runs past the end, and blocker\b, whose
  // folder would have to be where the file blocker is.
  EXPECT_EQ(r.out, "1 of 3 files extracted to " + dest + ", 0 refused, 2 failed\n");
  EXPECT_THAT(r.err, HasSubstr("a: Read beyond end of file\n"));
  EXPECT_THAT(r.err, HasSubstr("blocker\\b: Cannot create folder"));
  EXPECT_FALSE(fs::exists(dir / "out/a"));  // a cut file is not left behind
  EXPECT_EQ(Text(fixture::ReadFileBytes(dir / "out/blocker")), "sh");

  // Extracting again over an earlier file: an entry cut short leaves that file as it was.
  dir.Write("out/a", std::string("earlier"));
  // The status is not checked here: a fails again, as before.
  RunCliWith({"extract", container, dest});
  // The failed read leaves the existing file untouched rather than truncated or half-written.
  EXPECT_EQ(Text(fixture::ReadFileBytes(dir / "out/a")), "earlier");
}

TEST_F(CliContainerTest, ExtractFailsWhenContainerOrDestCannotBeUsed) {
  const std::string missing = dir / "missing.gob";
  CliResult r = RunCliWith({"extract", missing, dir / "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, missing + ": " + missing + " not found\n");
  // The container is opened before dest is made, so a missing container leaves no folder behind.
  EXPECT_FALSE(fs::exists(dir / "out"));

  const std::string file = dir.Write("file", "x");
  // dest names an existing regular file, so it cannot become a folder.
  r = RunCliWith({"extract", gob, file});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr(file + ": Cannot create folder"));
  // Without a destination this is a usage error, status 2.
  EXPECT_EQ(RunCliWith({"extract", gob}).status, 2);
}

}  // namespace
