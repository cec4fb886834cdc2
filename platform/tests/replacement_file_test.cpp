// What TReplacementFile adds to ReplaceFileContents (whose tests cover the refusals and the cases
// written in place): the content arrives in pieces, copied from other files too, and a
// replacement given up leaves the old file.
#include "platform/replacement_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/native_file.h"
#include "testing/fixtures.h"

namespace {

using fixture::Bytes;
using testing::ElementsAre;

// A source file open for reading, closed at the end of the test.
class Source {
 public:
  explicit Source(const std::string& path) : handle_(native_file::OpenForReading(path)) {}
  ~Source() { native_file::Close(handle_); }
  native_file::Handle Handle() const { return handle_; }

 private:
  native_file::Handle handle_;
};

TEST(ReplacementFileTest, WritesPiecesAndCopiesOnlyWhenCommitted) {
  fixture::TempDir dir;
  const Bytes big = fixture::RandomBytes(3 << 20, 7);
  const std::string target = dir.Write("out.gob", std::string("old"));
  const Source source(dir.Write("source.bin", big));
  {
    TReplacementFile out(target);
    out.Write(Bytes{1, 2});
    EXPECT_EQ(out.CopyFrom(source.Handle(), 5, 10), 10);
    // Asked for more than the source holds: what is there.
    EXPECT_EQ(out.CopyFrom(source.Handle(), (3 << 20) - 4, 100), 4);
    EXPECT_EQ(out.CopyFrom(source.Handle(), 0, 3 << 20), 3 << 20);
    out.Write(Bytes{9});
    EXPECT_EQ(fixture::ReadFileBytes(target), fixture::BytesOf("old"));
    out.Commit();
  }
  Bytes expected = {1, 2};
  expected.insert(expected.end(), big.begin() + 5, big.begin() + 15);
  expected.insert(expected.end(), big.end() - 4, big.end());
  expected.insert(expected.end(), big.begin(), big.end());
  expected.push_back(9);
  EXPECT_TRUE(fixture::ReadFileBytes(target) == expected);
  EXPECT_THAT(fixture::FilesIn(dir.Path()), ElementsAre("out.gob", "source.bin"));
}

TEST(ReplacementFileTest, GivenUpItLeavesTheOldFileAndNothingBesideIt) {
  fixture::TempDir dir;
  const std::string target = dir.Write("out.gob", std::string("old"));
  {
    TReplacementFile out(target);
    out.Write(Bytes(100, 1));
  }
  EXPECT_EQ(fixture::ReadFileBytes(target), fixture::BytesOf("old"));
  EXPECT_THAT(fixture::FilesIn(dir.Path()), ElementsAre("out.gob"));

  // A new file appears only when committed.
  {
    TReplacementFile out(dir / "new.gob");
    out.Write(Bytes(100, 1));
  }
  EXPECT_THAT(fixture::FilesIn(dir.Path()), ElementsAre("out.gob"));
}

#ifndef _WIN32
// A device takes no file-to-file copy: the bytes go through a buffer, and a full one says so.
TEST(ReplacementFileTest, CopiesIntoADeviceThroughABuffer) {
  fixture::TempDir dir;
  const Source source(dir.Write("source.bin", fixture::RandomBytes(5000, 1)));
  {
    TReplacementFile out("/dev/null");
    EXPECT_EQ(out.CopyFrom(source.Handle(), 0, 5000), 5000);
    EXPECT_FALSE(out.CopiesBySystem());
    out.Commit();
  }
  TReplacementFile full("/dev/full");
  EXPECT_EQ(fixture::ErrorMessage([&] { full.CopyFrom(source.Handle(), 0, 5000); }), "Disk full");
}
#endif

}  // namespace
