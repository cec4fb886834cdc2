/*
 * Tests for TGOB2Writer, which lists entries from memory (AddBytes) or from files on disk
 * (AddFile, with a size given up front) and lays them out as a GOB 2.0 container. The layout is a
 * 16-byte header, then one 136-byte record per entry, then the entries' bytes packed in order.
 * Refusals reports bad names and sizes without reading any data. ContainerBytes and WriteFile
 * build the output and throw, with a message of the form "name: reason", when an entry is refused
 * or an input file cannot be read as listed. Results are checked byte for byte, by reading them
 * back through TGOB2Directory, and on disk.
 */
#include "vfs/gob2_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testing/fixtures.h"
#include "vfs/gob2_directory.h"
#include "vfs/memory_file.h"

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::BytesOf;
using testing::ElementsAre;
using testing::HasSubstr;

void Append(Bytes& to, std::initializer_list<std::uint8_t> bytes) {
  to.insert(to.end(), bytes);
}

// A directory record as the layout places it: offset and size (little-endian), the name, zeros.
void AppendRecord(Bytes& to, std::initializer_list<std::uint8_t> offset_and_size,
                  const std::string& name) {
  Append(to, offset_and_size);
  to.insert(to.end(), name.begin(), name.end());
  // Pads the name to 128 bytes, so a record is 8 + 128 = 136 bytes, the 136 used in the offset
  // arithmetic below.
  to.insert(to.end(), 128 - name.size(), 0);
}

// Every name and the bytes of every entry, read back by the container reader.
std::vector<std::pair<std::string, Bytes>> ReadBack(const Bytes& container) {
  // Entries are read in directory order, so comparing with a list in the order they were added
  // also checks that order.
  TGOB2Directory directory("back.gob", std::make_shared<const Bytes>(container));
  std::vector<std::pair<std::string, Bytes>> entries;
  for (std::size_t i = 0; i < directory.FileCount(); ++i) {
    auto file = directory.OpenFileByFI(directory.FileInfo(i));
    Bytes bytes(static_cast<std::size_t>(file->Size()));
    // A short read fails the test, but the entry is still recorded, so the comparison that follows
    // fails as well.
    EXPECT_EQ(file->ReadBlock(bytes.data(), file->Size()), file->Size());
    file->Close();
    entries.emplace_back(std::string(directory.FileName(i)), bytes);
  }
  return entries;
}

TEST(GOB2WriterTest, WritesTheLayoutByteForByte) {
  const Bytes hi = BytesOf("hi");
  const Bytes three = {1, 2, 3};
  TGOB2Writer writer;
  writer.AddBytes("a.txt", hi);
  writer.AddBytes(R"(mat\B.mat)", three);

  Bytes expected;
  // A 16-byte header: the signature, two words that the empty container below shares, and the
  // entry count of 2.
  Append(expected, {'G', 'O', 'B', ' ', 0x14, 0, 0, 0, 0x0C, 0, 0, 0, 2, 0, 0, 0});
  // The data starts after 16 + 2 * 136 = 288 (0x120) bytes.
  AppendRecord(expected, {0x20, 0x01, 0, 0, 2, 0, 0, 0}, "a.txt");
  // The second entry follows the 2 bytes of "hi" directly: 0x120 + 2 = 0x122. Entries are packed
  // with no padding between them.
  AppendRecord(expected, {0x22, 0x01, 0, 0, 3, 0, 0, 0}, R"(mat\B.mat)");
  Append(expected, {'h', 'i', 1, 2, 3});

  // 288 bytes of header and records, plus 2 + 3 data bytes, gives 293.
  EXPECT_EQ(writer.ContainerSize(), 293);
  EXPECT_EQ(writer.ContainerBytes(), expected);
  // The fixture's builder gives the same bytes, so other tests can use fixture::Gob2 as a
  // reference container.
  EXPECT_EQ(writer.ContainerBytes(), fixture::Gob2({{"a.txt", hi}, {R"(mat\B.mat)", three}}));

  fixture::TempDir dir;
  writer.WriteFile(dir / "out.gob");
  EXPECT_EQ(fixture::ReadFileBytes(dir / "out.gob"), expected);
  // The output is the only file in the folder; no temporary file is left beside it.
  EXPECT_THAT(fixture::FilesIn(dir.Path()), ElementsAre("out.gob"));
}

TEST(GOB2WriterTest, NoEntriesMakeAHeaderAlone) {
  // With no entries, the output is only the 16-byte header with a count of 0.
  EXPECT_EQ(TGOB2Writer().ContainerBytes(),
            (Bytes{'G', 'O', 'B', ' ', 0x14, 0, 0, 0, 0x0C, 0, 0, 0, 0, 0, 0, 0}));
}

// Small files gather into large writes and large ones are copied by the system: every mix of them
// comes back whole and in place, from a file on disk as from memory.
TEST(GOB2WriterTest, FilesOfEverySizeComeBackWhole) {
  fixture::TempDir dir;
  TGOB2Writer writer;
  std::vector<std::pair<std::string, Bytes>> expected;
  // The seed also names the input file, so every entry reads from its own path. The expected list
  // is kept in the order the entries were added.
  const auto add_file = [&](const std::string& name, std::size_t size, unsigned seed) {
    Bytes bytes = fixture::RandomBytes(size, seed);
    const std::string path = dir.Write("in/" + std::to_string(seed), bytes);
    writer.AddFile(name, path, static_cast<std::int64_t>(size));
    expected.emplace_back(name, std::move(bytes));
  };
  add_file("empty", 0, 1);
  // Each size differs by one byte, so any misplaced offset shifts the bytes that are read back.
  for (unsigned i = 0; i < 100; ++i) add_file("small" + std::to_string(i), 60'000 + i, 10 + i);
  add_file("just_large", (1 << 20), 2);
  // The extra 7 bytes leave a tail that is not a round multiple of any power-of-two chunk.
  add_file("larger_than_the_buffer", (5 << 20) + 7, 3);
  const Bytes in_memory = fixture::RandomBytes((4 << 20) + 1, 4);
  // An entry from memory sits between entries from files, so offsets must stay right when the two
  // sources are mixed.
  writer.AddBytes(R"(mem\big)", in_memory);
  expected.emplace_back(R"(mem\big)", in_memory);
  add_file("last", 1, 5);

  writer.WriteFile(dir / "out.gob");
  const Bytes written = fixture::ReadFileBytes(dir / "out.gob");
  EXPECT_EQ(static_cast<std::int64_t>(written.size()), writer.ContainerSize());
  // EXPECT_TRUE keeps a mismatch from printing megabytes of bytes.
  EXPECT_TRUE(written == writer.ContainerBytes());
  EXPECT_TRUE(ReadBack(written) == expected);
}

// The names are added in order, and exactly one refusal is expected, naming `refused` with
// `reason`.
struct RefusalCase {
  std::vector<std::string> names;
  std::string refused;  // the entry named by the refusal
  std::string reason;
};

class GOB2WriterRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(GOB2WriterRefusalTest, NamesTheEntryAndWhy) {
  const RefusalCase& c = GetParam();
  TGOB2Writer writer;
  // Every entry is empty, so only the names decide the refusal.
  for (const std::string& name : c.names) writer.AddBytes(name, {});
  const std::vector<TGOB2Refusal> refusals = writer.Refusals();
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_EQ(refusals[0].name, c.refused);
  EXPECT_EQ(refusals[0].reason, c.reason);
  try {
    // Once there is a refusal, building the container throws EGOB2EntryError with the message
    // "name: reason".
    writer.ContainerBytes();
    ADD_FAILURE() << "no error";
  } catch (const EGOB2EntryError& e) {
    EXPECT_EQ(e.what(), c.refused + ": " + c.reason);
  }
}

// One reason shared by the three cases below: a leading separator, a trailing separator and a
// doubled one.
const std::string kEmptyPart =
    R"(the name has an empty part (a "\" at its start or end, or two together))";

// A 127-byte name passes and a 128-byte name is refused. For a character outside ASCII, the first
// offending byte is reported (0xC3). In a case clash or a duplicate, the later name is refused. In
// a folder clash, the name that would become a folder is refused, whichever order the two came in,
// and the reason names the other entry.
INSTANTIATE_TEST_SUITE_P(
    Names, GOB2WriterRefusalTest,
    testing::Values(
        RefusalCase{{"ok", ""}, "", "the name is empty"},
        RefusalCase{{std::string(127, 'a'), std::string(128, 'b')},
                    std::string(128, 'b'),
                    "the name is 128 bytes long; an entry holds 127"},
        RefusalCase{{"a\tb"}, "a\tb", "the name holds the control character 0x09"},
        RefusalCase{{"del\x7f"}, "del\x7f", "the name holds the control character 0x7F"},
        RefusalCase{{"mat\\caf\xC3\xA9.mat"},
                    "mat\\caf\xC3\xA9.mat",
                    "the name holds a character outside ASCII (byte 0xC3), which the games' 8-bit "
                    "names cannot hold"},
        RefusalCase{{"mat/a.mat"},
                    "mat/a.mat",
                    R"(the name holds "/"; folders are separated by "\" alone)"},
        RefusalCase{
            {"c:a.mat"}, "c:a.mat", R"(the name holds ":"; folders are separated by "\" alone)"},
        RefusalCase{{R"(\mat\a.mat)"}, R"(\mat\a.mat)", kEmptyPart},
        RefusalCase{{R"(mat\)"}, R"(mat\)", kEmptyPart},
        RefusalCase{{R"(mat\\a.mat)"}, R"(mat\\a.mat)", kEmptyPart},
        RefusalCase{{R"(mat\..\a.mat)"}, R"(mat\..\a.mat)", R"(the name has a ".." part)"},
        RefusalCase{{R"(.\a.mat)"}, R"(.\a.mat)", R"(the name has a "." part)"},
        RefusalCase{{R"(Mat\Wall.mat)", R"(b.mat)", R"(mat\wall.MAT)"},
                    R"(mat\wall.MAT)",
                    R"(differs from Mat\Wall.mat only in letter case)"},
        RefusalCase{{"same", "same"}, "same", "an earlier entry has the same name"},
        RefusalCase{{"mat", R"(MAT\a.mat)"}, "mat", R"(MAT\a.mat makes this name a folder)"},
        RefusalCase{
            {R"(3do\mat\a.mat)", R"(3DO)"}, "3DO", R"(3do\mat\a.mat makes this name a folder)"}));

// Names that are fine: every printable ASCII character but "/" and ":", at full length.
TEST(GOB2WriterTest, AcceptsPrintableNamesUpTo127Bytes) {
  std::string printable;
  // 95 printable characters, minus "/", ":" and "\", leave a 92-byte name. The "\" is left out
  // here because it would split the name into parts.
  for (char c = ' '; c <= '~'; ++c) {
    if (c != '/' && c != ':' && c != '\\') printable += c;
  }
  TGOB2Writer writer;
  writer.AddBytes(printable, {});
  // "..." and a space are ordinary; only parts that are exactly "." or ".." are refused.
  writer.AddBytes(R"(a\b\c\...\x y.mat)", {});
  // 63 + 1 + 63 = 127 bytes, the longest name allowed, split across two parts.
  writer.AddBytes(std::string(63, 'f') + "\\" + std::string(63, 'g'), {});
  EXPECT_THAT(writer.Refusals(), testing::IsEmpty());
  // The name comes back unchanged from the reader.
  EXPECT_EQ(ReadBack(writer.ContainerBytes()).front().first, printable);
}

// Sizes are checked before a byte is read, so no file needs to exist for the refusal.
TEST(GOB2WriterTest, RefusesAContainerPast2GiB) {
  // kRoom is the data space left once the header and two records are counted, so kRoom - 1 + 1
  // fills the container exactly to kLargestContainer.
  constexpr std::int64_t kRoom = TGOB2Writer::kLargestContainer - 16 - 2 * 136;
  TGOB2Writer fits;
  // The paths don't exist; only the listed sizes are checked.
  fits.AddFile("a", "/no/such/file", kRoom - 1);
  fits.AddFile("b", "/no/such/file", 1);
  EXPECT_THAT(fits.Refusals(), testing::IsEmpty());

  // The first entry ends the container at its largest; the next passes it, and only it is named.
  TGOB2Writer too_large;
  // With three entries, the records take one more 136 bytes, so kRoom - 136 fills the container to
  // its largest. "b" then goes 1 byte past it, giving the 2147483648 in the message. "c" is past
  // the limit too, but only the first entry over it is refused.
  too_large.AddFile("a", "/no/such/file", kRoom - 136);
  too_large.AddFile("b", "/no/such/file", 1);
  too_large.AddFile("c", "/no/such/file", 1);
  const auto refusals = too_large.Refusals();
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_EQ(refusals[0].name, "b");
  EXPECT_EQ(refusals[0].reason,
            "the container would pass 2 GiB with this entry (2147483648 bytes), beyond what its "
            "signed 32-bit offsets reach");
}

// Whatever fails, the file that was there stays as it was and nothing is left beside it.
TEST(GOB2WriterTest, AFailureLeavesTheOldContainer) {
  fixture::TempDir dir;
  const Bytes old = BytesOf("the old container");
  const std::string out = dir.Write("out/level.gob", old);
  const std::string shrunk = dir.Write("in/shrunk.mat", std::string(10, 'x'));
  const std::string big = dir.Write("in/big.mat", fixture::RandomBytes(3 << 20, 1));
  const Bytes bytes = BytesOf("bytes");

  // Each writer starts with a good entry, gets one problem from `fill`, and must fail in
  // WriteFile. The old output must stay byte for byte, with nothing else left in its folder. The
  // returned error message is then compared.
  const auto failure = [&](const std::function<void(TGOB2Writer&)>& fill) {
    TGOB2Writer writer;
    writer.AddBytes("first", bytes);
    fill(writer);
    const std::string message = fixture::ErrorMessage([&] { writer.WriteFile(out); });
    EXPECT_EQ(fixture::ReadFileBytes(out), old);
    EXPECT_THAT(fixture::FilesIn(dir / "out"), ElementsAre("level.gob"));
    return message;
  };
  EXPECT_EQ(failure([](TGOB2Writer& w) { w.AddBytes("first", {}); }),
            "first: an earlier entry has the same name");
  // An input that cannot be opened is reported under its entry name.
  EXPECT_EQ(failure([&](TGOB2Writer& w) { w.AddFile("gone.mat", dir / "in/gone.mat", 3); }),
            "gone.mat: File not found");
  // The file holds 10 bytes but was listed as 12, so the mismatch is found while writing.
  EXPECT_EQ(failure([&](TGOB2Writer& w) { w.AddFile("shrunk.mat", shrunk, 12); }),
            "shrunk.mat: the file changed while the container was written (12 bytes when "
            "listed, 10 now)");
  // The size check runs for later entries too: it happens after a 3 MiB entry and an entry that is
  // correct. A file larger than its listing (10 bytes against 9) is refused just like a smaller
  // one.
  EXPECT_EQ(failure([&](TGOB2Writer& w) {
              w.AddFile("big.mat", big, 3 << 20);
              w.AddFile("shrunk.mat", shrunk, 10);
              w.AddFile("again.mat", shrunk, 9);
            }),
            "again.mat: the file changed while the container was written (9 bytes when listed, 10 "
            "now)");
}

}  // namespace
