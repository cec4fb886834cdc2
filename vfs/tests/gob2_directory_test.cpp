#include "vfs/gob2_directory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "testing/fixtures.h"

namespace {

using fixture::Bytes;
using fixture::BytesOf;
using fixture::GobEntry;
using fixture::GobRecord;
using testing::ElementsAre;
using testing::IsEmpty;

// Only the names of a listing, so ElementsAre can compare them as strings.
std::vector<std::string> Names(const std::vector<TListedFile>& listing) {
  std::vector<std::string> names;
  for (const TListedFile& file : listing) names.push_back(file.name);
  return names;
}

// Every inner path in directory order, read through the index accessors.
std::vector<std::string> AllFiles(const TContainerFile& container) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < container.FileCount(); ++i) names.emplace_back(container.FileName(i));
  return names;
}

// Every folder in the order the directory recorded it, including folders that hold only other
// folders.
std::vector<std::string> AllFolders(const TContainerFile& container) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < container.FolderCount(); ++i)
    names.emplace_back(container.FolderName(i));
  return names;
}

// Asks for Size bytes and trims to the count returned, so an entry that reads short shows as a
// shorter string.
std::string ReadAll(TFile& file) {
  std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
  bytes.resize(static_cast<std::size_t>(file.ReadBlock(bytes.data(), file.Size())));
  return bytes;
}

// Four entries: two in mat, one two folders deep in 3do\mat and one at the top. Their contents
// differ in length, so a read shows which entry was opened.
class Gob2DirectoryTest : public testing::Test {
 protected:
  fixture::TempDir dir;
  std::string path = dir.Write("res.gob", fixture::Gob2({{R"(mat\a.mat)", BytesOf("AAAA")},
                                                         {R"(mat\b.mat)", BytesOf("BBB")},
                                                         {R"(3do\mat\c.mat)", BytesOf("CC")},
                                                         {"d.pcx", BytesOf("D")}}));
};

TEST_F(Gob2DirectoryTest, ReadsEntriesAndEveryFolderOnTheirWay) {
  TGOB2Directory gob(path);
  EXPECT_EQ(gob.FullName(), path);
  EXPECT_EQ(gob.BaseName(), "res.gob");
  EXPECT_THAT(AllFiles(gob),
              ElementsAre(R"(mat\a.mat)", R"(mat\b.mat)", R"(3do\mat\c.mat)", "d.pcx"));
  // 3do holds no entry of its own, but 3do\mat lies in it.
  EXPECT_THAT(AllFolders(gob), ElementsAre("mat", "3do", R"(3do\mat)"));
  EXPECT_EQ(gob.FileInfo(1).Size(), 3);
  // The header is 16 bytes and each record 136, so with four records the data starts at
  // 16+544=560, and b follows a's 4 bytes at 564.
  EXPECT_EQ(gob.FileInfo(1).Offset(), 16 + 4 * 136 + 4);
  EXPECT_EQ(gob.Header()[4], 0x14);
  // A directory opened from a path reports Pinned as false.
  EXPECT_FALSE(gob.Pinned());
}

TEST_F(Gob2DirectoryTest, ListsTheCurrentFolder) {
  TGOB2Directory gob(path);
  // At the top level the listing holds only d.pcx, the one entry with no folder, and folders come
  // in order of first appearance.
  EXPECT_THAT(Names(gob.ListFiles()), ElementsAre("d.pcx"));
  EXPECT_THAT(gob.ListDirs(), ElementsAre("mat", "3do"));

  // ChangeDir matches the folder regardless of case, and CurrentDir keeps the name as given,
  // "MAT".
  EXPECT_TRUE(gob.ChangeDir("MAT"));
  EXPECT_EQ(gob.CurrentDir(), "MAT");
  EXPECT_THAT(Names(gob.ListFiles()), ElementsAre("a.mat", "b.mat"));
  // A listed entry points at the directory's own TFileInfo; index 1 is mat\b.mat.
  EXPECT_EQ(gob.ListFiles()[1].info, &gob.FileInfo(1));
  // mat has no subfolders, because 3do\mat lies under 3do.
  EXPECT_THAT(gob.ListDirs(), IsEmpty());

  // A folder that holds only a folder is entered like any other.
  EXPECT_TRUE(gob.ChangeDir("3do"));
  EXPECT_THAT(Names(gob.ListFiles()), IsEmpty());
  EXPECT_THAT(gob.ListDirs(), ElementsAre("mat"));

  // A folder that is not there keeps the current one.
  EXPECT_FALSE(gob.ChangeDir("sound"));
  EXPECT_EQ(gob.CurrentDir(), "3do");

  // ChangeDir takes a full inner folder path rather than one relative to the current folder, so
  // from 3do it is 3do\mat that enters the subfolder.
  EXPECT_TRUE(gob.ChangeDir(R"(3do\mat)"));
  EXPECT_THAT(Names(gob.ListFiles()), ElementsAre("c.mat"));
  // The empty name returns to the top level.
  EXPECT_TRUE(gob.ChangeDir(""));
  EXPECT_THAT(gob.ListDirs(), ElementsAre("mat", "3do"));
}

// Names inside a container take "/" between folders as well as "\", whatever the stored one.
TEST_F(Gob2DirectoryTest, NamesTakeASlashAsWellAsABackslash) {
  fixture::TempDir slashed;
  TGOB2Directory gob(path);
  EXPECT_EQ(ReadAll(*gob.OpenFile("3do/MAT/c.mat", false)), "CC");
  EXPECT_TRUE(gob.HasFile("mat/b.mat"));
  EXPECT_EQ(gob.GetFileInfo("mat/a.mat"), &gob.FileInfo(0));
  EXPECT_TRUE(gob.ChangeDir("3do/mat"));
  EXPECT_EQ(gob.CurrentDir(), R"(3do\mat)");
  EXPECT_THAT(Names(gob.ListFiles()), ElementsAre("c.mat"));
  // The error quotes the name as given, slashes included.
  EXPECT_EQ(fixture::ErrorMessage([&] { gob.OpenFile("mat/z.mat", false); }),
            "File not found: mat/z.mat");

  // A name stored with "/" is found as it is written.
  TGOB2Directory odd(slashed.Write("odd.gob", fixture::Gob2({{"mat/x.mat", BytesOf("X")}})));
  EXPECT_EQ(ReadAll(*odd.OpenFile("mat/x.mat", false)), "X");
}

TEST_F(Gob2DirectoryTest, OpensEntriesByNameOrByEntry) {
  TGOB2Directory gob(path);
  auto by_name = gob.OpenFile(R"(MAT\A.MAT)", false);
  EXPECT_EQ(by_name->FullName(), path + R"(>MAT\A.MAT)");  // the name as the caller wrote it
  EXPECT_EQ(ReadAll(*by_name), "AAAA");

  // GetFileInfo ignores case and returns the stored entry, so OpenFileByFI names the file with its
  // stored spelling.
  auto by_entry = gob.OpenFileByFI(*gob.GetFileInfo(R"(mat\A.mat)"));
  EXPECT_EQ(by_entry->FullName(), path + R"(>mat\a.mat)");  // the name as stored
  EXPECT_EQ(ReadAll(*by_entry), "AAAA");
  by_entry->Close();

  EXPECT_TRUE(gob.HasFile(R"(3DO\Mat\C.mat)"));
  EXPECT_FALSE(gob.HasFile("c.mat"));  // full inner paths only
  // An unknown name gives nullptr rather than raising.
  EXPECT_EQ(gob.GetFileInfo("nothing"), nullptr);
}

TEST_F(Gob2DirectoryTest, RefusesWritingMissingNamesAndForeignEntries) {
  TGOB2Directory gob(path);
  TGOB2Directory other(path);
  // Asking for write access raises even for an entry that exists.
  EXPECT_EQ(fixture::ErrorMessage([&] { gob.OpenFile("d.pcx", true); }),
            "Cannot write file inside container: d.pcx");
  EXPECT_EQ(fixture::ErrorMessage([&] { gob.OpenFile(R"(mat\z.mat)", false); }),
            R"(File not found: mat\z.mat)");
  // An empty name is not found, and the message ends with that empty name.
  EXPECT_EQ(fixture::ErrorMessage([&] { gob.OpenFile("", false); }), "File not found: ");
  // OpenFileByFI accepts only an entry object owned by this directory. An entry from another
  // directory over the same file is refused, and so is a copy with equal fields.
  EXPECT_EQ(fixture::ErrorMessage([&] { gob.OpenFileByFI(other.FileInfo(0)); }),
            "OpenFileByFI: Cannot find file");
  const TFileInfo copy = gob.FileInfo(0);  // equal fields, but not the directory's own entry
  EXPECT_EQ(fixture::ErrorMessage([&] { gob.OpenFileByFI(copy); }),
            "OpenFileByFI: Cannot find file");
}

// Two entries differ only in case. Name lookups resolve to the first, while listings and index
// access still reach the second.
TEST(Gob2DuplicateTest, LookupsUseTheFirstAndListingsShowBoth) {
  fixture::TempDir dir;
  const std::string path = dir.Write(
      "dup.goo", fixture::Gob2({{"a.mat", BytesOf("first")}, {"A.MAT", BytesOf("second")}}));
  TGOB2Directory gob(path);
  EXPECT_EQ(gob.GetFileInfo("a.mat"), &gob.FileInfo(0));
  EXPECT_EQ(gob.GetFileInfo("A.MAT"), &gob.FileInfo(0));
  EXPECT_EQ(ReadAll(*gob.OpenFile("A.mat", false)), "first");
  EXPECT_THAT(Names(gob.ListFiles()), ElementsAre("a.mat", "A.MAT"));
  // The second entry opens only through its own TFileInfo.
  EXPECT_EQ(ReadAll(*gob.OpenFileByFI(gob.FileInfo(1))), "second");
}

// Two columns with captions, and an empty caption past the last. For each entry, column 1 is its
// size in decimal and column 0 is empty.
TEST(Gob2ColumnsTest, DescribeNameAndSize) {
  fixture::TempDir dir;
  TGOB2Directory gob(dir.Write("c.gob", fixture::Gob2({{"x", Bytes(1234)}})));
  EXPECT_EQ(gob.ColumnCount(), 2);
  EXPECT_EQ(gob.ColumnCaption(0), "Name");
  EXPECT_EQ(gob.ColumnCaption(1), "Size");
  EXPECT_EQ(gob.ColumnCaption(2), "");
  EXPECT_EQ(gob.ColumnWidth(0), 13);
  EXPECT_EQ(gob.ColumnWidth(1), 10);
  EXPECT_EQ(gob.FileInfo(0).ColumnText(1), "1234");
  EXPECT_EQ(gob.FileInfo(0).ColumnText(0), "");
}

// Damaged directories: each gives a clear error or a defined directory.
struct DamagedCase {
  // PrintTo prints this as the case's name in gtest output.
  std::string what;
  Bytes file;
  std::vector<std::string> names;  // the directory read, when no error
  std::string error;               // the message after the path, when there is one
};

// Lets gtest print a case by its description instead of dumping its bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) {
  *os << c.what;
}

class Gob2DamagedTest : public testing::TestWithParam<DamagedCase> {};

// With error set, construction must raise with path followed by error; otherwise the directory
// must read exactly names.
TEST_P(Gob2DamagedTest, GivesAClearErrorOrADefinedDirectory) {
  const DamagedCase& c = GetParam();
  fixture::TempDir dir;
  const std::string path = dir.Write("bad.gob", c.file);
  if (!c.error.empty()) {
    EXPECT_EQ(fixture::ErrorMessage([&] { TGOB2Directory gob(path); }), path + c.error);
    return;
  }
  TGOB2Directory gob(path);
  EXPECT_EQ(AllFiles(gob), c.names);
}

// A container held in memory reads its bytes exactly as one on disk does.
TEST_P(Gob2DamagedTest, GivesTheSameFromMemory) {
  const DamagedCase& c = GetParam();
  // The same bytes as a shared const buffer, the in-memory constructor's form; the name given
  // takes the path's place at the front of any message.
  const auto bytes = std::make_shared<const Bytes>(c.file);
  if (!c.error.empty()) {
    EXPECT_EQ(fixture::ErrorMessage([&] { TGOB2Directory gob("bad.gob", bytes); }),
              "bad.gob" + c.error);
    return;
  }
  TGOB2Directory gob("bad.gob", bytes);
  EXPECT_EQ(AllFiles(gob), c.names);
}

// Fields are offset, size and name, in GobRecord's order; the damaged cases compare only names.
const GobRecord kA{100, 5, "a.mat"};
const GobRecord kB{200, 6, R"(mat\b.mat)"};

// The directory bytes of `records` after a header claiming `count`, cut to `size` bytes.
Bytes Cut(std::int32_t count, const std::vector<GobRecord>& records, std::size_t size) {
  // Gob2Raw writes the magic, the claimed count and the records, and resize then cuts the result
  // to size or pads it with zeros.
  Bytes file = fixture::Gob2Raw("GOB ", count, records);
  file.resize(size);
  return file;
}

// The magic is compared byte for byte, so a zero byte, lower case or the GOB 1.0 magic is refused.
// The magic alone, or a count of zero or below, reads as an empty directory. A count above the
// whole 136-byte records after the 16-byte header raises with both numbers: 13 bytes hold none and
// 16+136+135 hold one. A smaller count reads only that many records, and a 128-byte name with no
// zero byte is kept whole.
INSTANTIATE_TEST_SUITE_P(
    Files, Gob2DamagedTest,
    testing::Values(
        DamagedCase{"empty file", {}, {}, " is not a GOB 2.0 file"},
        DamagedCase{"GOB and a zero byte",
                    fixture::Gob2Raw(std::string("GOB\0", 4), 1, {kA}),
                    {},
                    " is not a GOB 2.0 file"},
        DamagedCase{
            "lower-case magic", fixture::Gob2Raw("gob ", 1, {kA}), {}, " is not a GOB 2.0 file"},
        DamagedCase{
            "GOB 1.0 magic", fixture::Gob2Raw("GOB\x0a", 1, {kA}), {}, " is not a GOB 2.0 file"},
        DamagedCase{"magic and nothing else", BytesOf("GOB "), {}, ""},
        DamagedCase{"header cut inside the count",
                    Cut(1, {kA}, 13),
                    {},
                    " is damaged: its directory claims 1 entry, the file can hold 0"},
        DamagedCase{"count 0", fixture::Gob2Raw("GOB ", 0, {kA}), {}, ""},
        DamagedCase{"negative count", fixture::Gob2Raw("GOB ", -5, {kA}), {}, ""},
        DamagedCase{"most negative count", fixture::Gob2Raw("GOB ", INT32_MIN, {kA}), {}, ""},
        DamagedCase{
            "count below the entries", fixture::Gob2Raw("GOB ", 1, {kA, kB}), {"a.mat"}, ""},
        // A directory that ends before its count is damaged: whatever lies where the missing
        // entries would be is no entry.
        DamagedCase{"count past the end",
                    fixture::Gob2Raw("GOB ", 5, {kA, kB}),
                    {},
                    " is damaged: its directory claims 5 entries, the file can hold 2"},
        DamagedCase{"huge count",
                    fixture::Gob2Raw("GOB ", INT32_MAX, {kA, kB}),
                    {},
                    " is damaged: its directory claims 2147483647 entries, the file can hold 2"},
        DamagedCase{"last entry cut",
                    Cut(2, {kA, kB}, 16 + 136 + 135),
                    {},
                    " is damaged: its directory claims 2 entries, the file can hold 1"},
        DamagedCase{"name with no zero byte",
                    fixture::Gob2Raw("GOB ", 1, {{1, 1, std::string(128, 'n')}}),
                    {std::string(128, 'n')},
                    ""},
        DamagedCase{"empty name and odd fields",
                    fixture::Gob2Raw("GOB ", 1, {{-7, INT32_MIN, ""}}),
                    {""},
                    ""}));

// The same container, read from memory and from disk, must agree in every view.
TEST_F(Gob2DirectoryTest, AContainerInMemoryListsAndOpensAsTheSameOnDisk) {
  TGOB2Directory disk(path);
  auto memory = std::make_unique<TGOB2Directory>(
      "held.gob", std::make_shared<const Bytes>(fixture::ReadFileBytes(path)));
  EXPECT_EQ(memory->FullName(), "held.gob");
  EXPECT_EQ(AllFiles(*memory), AllFiles(disk));
  EXPECT_EQ(AllFolders(*memory), AllFolders(disk));
  EXPECT_EQ(memory->Header(), disk.Header());
  // Each folder is entered on both directories and the two listings are compared.
  for (const std::string folder : {"", "mat", R"(3do\mat)"}) {
    ASSERT_TRUE(memory->ChangeDir(folder));
    ASSERT_TRUE(disk.ChangeDir(folder));
    EXPECT_EQ(Names(memory->ListFiles()), Names(disk.ListFiles())) << folder;
    EXPECT_EQ(memory->ListDirs(), disk.ListDirs()) << folder;
  }

  auto by_name = memory->OpenFile(R"(MAT\B.MAT)", false);
  // The name given at construction starts FullName, followed by > and the caller's spelling.
  EXPECT_EQ(by_name->FullName(), R"(held.gob>MAT\B.MAT)");
  auto by_entry = memory->OpenFileByFI(memory->FileInfo(2));
  EXPECT_EQ(by_entry->FullName(), R"(held.gob>3do\mat\c.mat)");
  // The entries outlive the directory, and read on past their end as on disk.
  memory.reset();
  std::string bytes(10, '\0');
  // From B.MAT, a request for 10 bytes reads on through c's and d's data and returns the 6 bytes
  // left in the container, not just the entry's 3.
  EXPECT_EQ(by_name->ReadBlock(bytes.data(), 10), 6);
  EXPECT_EQ(bytes.substr(0, 6), "BBBCCD");
  EXPECT_EQ(ReadAll(*by_entry), "CC");
  // A null buffer raises the same error as bytes that are not a container.
  EXPECT_EQ(fixture::ErrorMessage([&] { TGOB2Directory("held.gob", {}); }),
            "held.gob is not a GOB 2.0 file");
}

// The record's offset and size are kept exactly as stored, even when negative.
TEST(Gob2DamagedFieldsTest, KeepsOffsetAndSizeAsStored) {
  fixture::TempDir dir;
  TGOB2Directory gob(dir.Write("odd.gob", fixture::Gob2Raw("GOB ", 1, {{-7, INT32_MIN, "x"}})));
  EXPECT_EQ(gob.FileInfo(0).Offset(), -7);
  EXPECT_EQ(gob.FileInfo(0).Size(), INT32_MIN);
  // A negative offset is refused by the seek when the entry is opened, as any negative position.
  EXPECT_THROW(gob.OpenFile("x", false), EInOutError);
}

// Errors from opening the file pass through as EInOutError carrying the file layer's own codes.
TEST(Gob2FileErrorsTest, PassTheFileLayersErrorsThrough) {
  fixture::TempDir dir;
  try {
    TGOB2Directory gob(dir / "missing.gob");
    FAIL() << "a missing file was read";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), io_code::kFileNotFound);
  }

  if (!fixture::kPosixPermissions) GTEST_SKIP() << fixture::kWhyNoPosixPermissions;
  const std::string locked = dir.Write("locked.goo", fixture::Gob2({{"a", BytesOf("a")}}));
  fixture::RemoveAllPermissions(locked);
  // Unprivileged for the rest of the test, so the removed permissions take effect.
  fixture::Unprivileged unprivileged;
  try {
    TGOB2Directory gob(locked);
    FAIL() << "an unreadable file was read";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), io_code::kAccessDenied);
  }
}

// Rewrites the container with other entries, its last-write time moved on so the watch sees it.
void Replace(const std::string& path, const std::vector<GobEntry>& entries) {
  const std::time_t before = fixture::LastWriteTime(path);
  fixture::WriteFileBytes(path, fixture::Gob2(entries));
  // Moving the time 10 seconds on makes sure the watch's two-second steps register the rewrite.
  fixture::SetLastWriteTime(path, before + 10);
}

TEST_F(Gob2DirectoryTest, ReReadsTheDirectoryOnEveryUseOnceTheFileChanged) {
  TGOB2Directory gob(path);
  // The folder is entered before the rewrite so the test can see whether it survives the re-read.
  ASSERT_TRUE(gob.ChangeDir("mat"));
  Replace(path, {{R"(mat\new.mat)", BytesOf("NEW")}, {R"(bm\x.bm)", BytesOf("X")}});

  // The current folder stays; the folder list keeps the folders that went and gains the new one.
  EXPECT_THAT(Names(gob.ListFiles()), ElementsAre("new.mat"));
  // Folders from the first read stay listed, and bm is appended after them.
  EXPECT_THAT(AllFolders(gob), ElementsAre("mat", "3do", R"(3do\mat)", "bm"));
  EXPECT_EQ(gob.CurrentDir(), "mat");

  // The watch is never armed again, so every later use reads again: a second rewrite that keeps
  // size and time is seen all the same.
  const std::time_t stamp = fixture::LastWriteTime(path);
  fixture::WriteFileBytes(
      path, fixture::Gob2({{R"(mat\two.mat)", BytesOf("TWO")}, {R"(bm\y.bm)", BytesOf("Y")}}));
  fixture::SetLastWriteTime(path, stamp);
  EXPECT_THAT(Names(gob.ListFiles()), ElementsAre("two.mat"));
  EXPECT_EQ(ReadAll(*gob.OpenFile(R"(bm\y.bm)", false)), "Y");
  // The entry passed is taken before the call re-reads the directory, and the call refuses it with
  // this message.
  EXPECT_EQ(fixture::ErrorMessage([&] { gob.OpenFileByFI(gob.FileInfo(0)); }),
            "File has be changed! reload.");

  // Lookups without a change check answer from the directory as last read.
  fixture::WriteFileBytes(path, fixture::Gob2({{"third", BytesOf("3")}}));
  // HasFile and GetFileInfo make no change check, so "third" stays unseen and mat\two.mat is still
  // found.
  EXPECT_FALSE(gob.HasFile("third"));
  EXPECT_NE(gob.GetFileInfo(R"(mat\two.mat)"), nullptr);
}

TEST_F(Gob2DirectoryTest, FoldersNeverAskedForBeforeAReReadStayToo) {
  TGOB2Directory gob(path);
  Replace(path, {{R"(bm\x.bm)", BytesOf("X")}});
  // The first ListFiles after the rewrite re-reads, and the top level now holds no entries.
  EXPECT_THAT(Names(gob.ListFiles()), IsEmpty());
  EXPECT_THAT(AllFolders(gob), ElementsAre("mat", "3do", R"(3do\mat)", "bm"));
  // ListDirs shows the new bm next to mat and 3do kept from the first read.
  EXPECT_THAT(gob.ListDirs(), ElementsAre("mat", "3do", "bm"));
}

TEST_F(Gob2DirectoryTest, KeepsServingFromMemoryWhileTheFileIsUnchanged) {
  TGOB2Directory gob(path);
  // Rewritten with the same size and time: the watch cannot tell, so the old directory stays.
  const std::time_t stamp = fixture::LastWriteTime(path);
  Bytes same_size = fixture::ReadFileBytes(path);
  same_size[16 + 8] = 'z';  // the first name becomes "zat\a.mat"
  fixture::WriteFileBytes(path, same_size);
  fixture::SetLastWriteTime(path, stamp);
  // The watch sees no change, so nothing is re-read: the old folders remain, the old entry still
  // opens and zat\a.mat stays unknown.
  EXPECT_THAT(gob.ListDirs(), ElementsAre("mat", "3do"));
  EXPECT_EQ(ReadAll(*gob.OpenFile(R"(mat\a.mat)", false)), "AAAA");
  EXPECT_EQ(fixture::ErrorMessage([&] { gob.OpenFile(R"(zat\a.mat)", false); }),
            R"(File not found: zat\a.mat)");
  EXPECT_NO_THROW(gob.OpenFileByFI(gob.FileInfo(0)));
}

TEST_F(Gob2DirectoryTest, AReReadThatFailsLeavesAnEmptyDirectory) {
  TGOB2Directory gob(path);
  const std::time_t before = fixture::LastWriteTime(path);
  fixture::WriteFileBytes(path, BytesOf("not a container"));
  fixture::SetLastWriteTime(path, before + 10);
  // The re-read raises on bytes that are no container, and the directory is left with no entries
  // instead of the old ones.
  EXPECT_EQ(fixture::ErrorMessage([&] { gob.ListFiles(); }), path + " is not a GOB 2.0 file");
  // FileCount reports those missing entries as zero, and HasFile no longer finds d.pcx.
  EXPECT_EQ(gob.FileCount(), 0u);
  EXPECT_FALSE(gob.HasFile("d.pcx"));
}

// A container in memory has no file to watch, even when a file of its name exists and changes.
TEST_F(Gob2DirectoryTest, AContainerInMemoryNeverLooksAtAFileOfItsName) {
  // An in-memory directory whose name is the fixture's real path.
  TGOB2Directory memory(path,
                        std::make_shared<const Bytes>(fixture::Gob2({{"x.mat", BytesOf("X")}})));
  Replace(path, {{"y.mat", BytesOf("Y")}});
  // Listing and both kinds of open answer from the held bytes after the file at that path was
  // rewritten.
  EXPECT_THAT(Names(memory.ListFiles()), ElementsAre("x.mat"));
  EXPECT_EQ(ReadAll(*memory.OpenFile("x.mat", false)), "X");
  EXPECT_EQ(ReadAll(*memory.OpenFileByFI(memory.FileInfo(0))), "X");
}

}  // namespace
