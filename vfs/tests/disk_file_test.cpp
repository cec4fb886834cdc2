/*
 * Exercises TDiskFile, a read-only file over a disk path, and TSharedDiskHandle, a handle that
 * several TDiskFile objects can read through. Every test builds its files inside a
 * fixture::TempDir. Failures surface as EInOutError carrying a numeric code, and OpenErrorCode
 * turns a failed open into that code. The checks cover short reads at the end, seeks past it,
 * refused writes and negative seeks, use after Close, separate positions over a shared handle, and
 * buffered reads compared with random content.
 */
#include "vfs/disk_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/errors.h"
#include "testing/fixtures.h"

namespace {

using fixture::Bytes;
using fixture::RandomBytes;

// Constructs a TDiskFile only to see whether opening throws, then drops it at once; returns the
// EInOutError code, or 0 when the open succeeds.
int OpenErrorCode(const std::string& path) {
  try {
    TDiskFile file(path);
  } catch (const EInOutError& e) {
    return e.ErrorCode();
  }
  return 0;
}

TEST(DiskFileTest, ReadsSeeksAndReportsItsNames) {
  fixture::TempDir dir;
  const std::string path = dir.Write("mat/wall.mat", Bytes{10, 11, 12, 13, 14});
  TDiskFile file(path);
  EXPECT_EQ(file.FullName(), path);
  EXPECT_EQ(file.BaseName(), "wall.mat");
  // Size is the five bytes written, known before any read.
  EXPECT_EQ(file.Size(), 5);

  std::uint8_t buffer[8] = {};
  // Reading 2 of the 5 bytes leaves the position at 2, so the next read starts at the byte holding
  // 12.
  EXPECT_EQ(file.ReadBlock(buffer, 2), 2);
  EXPECT_EQ(buffer[1], 11);
  EXPECT_EQ(file.Position(), 2);
  // A read that reaches the end returns what is there; at the end it returns 0 and raises nothing.
  EXPECT_EQ(file.ReadBlock(buffer, 8), 3);
  EXPECT_EQ(buffer[0], 12);
  EXPECT_EQ(file.ReadBlock(buffer, 8), 0);

  file.SeekTo(100);  // past the end is accepted
  EXPECT_EQ(file.Position(), 100);
  // A read from a position past the end yields 0, just as one at the end does.
  EXPECT_EQ(file.ReadBlock(buffer, 8), 0);
  file.SeekTo(4);
  EXPECT_EQ(file.ReadBlock(buffer, 1), 1);
  EXPECT_EQ(buffer[0], 14);
  // A zero or negative count reads nothing and returns 0 rather than raising.
  EXPECT_EQ(file.ReadBlock(buffer, 0), 0);
  EXPECT_EQ(file.ReadBlock(buffer, -5), 0);
  file.Close();
}

TEST(DiskFileTest, RefusesWritesNegativeSeeksAndUseAfterClose) {
  fixture::TempDir dir;
  TDiskFile file(dir.Write("a.bin", Bytes{1}));
  const std::uint8_t byte = 0;
  try {
    file.WriteBlock(&byte, 1);
    FAIL() << "write accepted";
  } catch (const EInOutError& e) {
    // Writing is refused with code 103, and the message is built from the code alone.
    EXPECT_EQ(e.ErrorCode(), 103);
    EXPECT_STREQ(e.what(), "I/O error 103");
  }
  // SeekTo refuses a negative position, though it accepts one past the end.
  EXPECT_THROW(file.SeekTo(-1), EInOutError);
  file.Close();
  // After Close, both a query and a second Close raise EInOutError.
  EXPECT_THROW(file.Size(), EInOutError);
  EXPECT_THROW(file.Close(), EInOutError);
}

// A container's entries read through one handle: each file keeps its own position, and the handle
// lasts as long as the last file over it.
TEST(DiskFileTest, FilesOverASharedHandleReadAtTheirOwnPositions) {
  fixture::TempDir dir;
  const std::string path = dir.Write("a.bin", std::string("0123456789"));
  auto handle = std::make_shared<const TSharedDiskHandle>(path);
  TDiskFile a(path, handle);
  TDiskFile b(path, handle);
  // Dropping the test's own reference leaves a and b as the handle's only owners, and the reads
  // below still work.
  handle.reset();
  // Asks for count bytes and trims the string to what ReadBlock returned, so a short read at the
  // end shows as a shorter string.
  const auto read = [](TFile& file, std::int32_t count) {
    std::string bytes(static_cast<std::size_t>(count), '\0');
    bytes.resize(static_cast<std::size_t>(file.ReadBlock(bytes.data(), count)));
    return bytes;
  };
  a.SeekTo(5);
  EXPECT_EQ(read(a, 3), "567");
  // b still starts at 0 although a moved to 5, so positions belong to each file and not to the
  // handle.
  EXPECT_EQ(read(b, 3), "012");
  EXPECT_EQ(a.FullName(), path);
  EXPECT_EQ(b.Size(), 10);
  a.Close();
  // Closing a makes a unusable but leaves the handle readable for b.
  EXPECT_THROW(a.Size(), EInOutError);
  // b carries on from 3, and a request for 20 returns the 7 bytes that remain.
  EXPECT_EQ(read(b, 20), "3456789");
  b.Close();
  EXPECT_THROW(b.Close(), EInOutError);
  EXPECT_EQ(fixture::ErrorMessage([&] { TSharedDiskHandle missing(dir / "missing.bin"); }),
            "File not found");
}

TEST(DiskFileTest, OpenFailuresCarryTheSystemsMessages) {
  fixture::TempDir dir;
  dir.Write("present.bin", Bytes{1});
  std::filesystem::create_directory(dir / "folder");
  // A missing parent folder gives 3 rather than 2, as does a path through a regular file; a folder
  // opens with 5.
  EXPECT_EQ(OpenErrorCode(dir / "absent.mat"), 2);           // File not found
  EXPECT_EQ(OpenErrorCode(dir / "nofolder/absent.mat"), 3);  // Invalid filename
  EXPECT_EQ(OpenErrorCode(dir / "present.bin/inside.mat"), 3);
  EXPECT_EQ(OpenErrorCode(dir / "folder"), 5);  // File access denied
#ifdef _WIN32
  EXPECT_EQ(OpenErrorCode(""), 3);  // Windows' own answer for an empty name
#else
  EXPECT_EQ(OpenErrorCode(""), 2);
#endif
}

TEST(DiskFileTest, AnUnreadableFileIsAccessDenied) {
  // Skipped when fixture::kPosixPermissions is false, with the fixture's stated reason.
  if (!fixture::kPosixPermissions) GTEST_SKIP() << fixture::kWhyNoPosixPermissions;
  fixture::TempDir dir;
  const std::string path = dir.Write("secret.mat", Bytes{1, 2, 3});
  fixture::RemoveAllPermissions(path);
  // The open runs as an unprivileged user while as_user lives, since a privileged one could read
  // the file regardless.
  fixture::Unprivileged as_user;
  EXPECT_EQ(OpenErrorCode(path), 5);
}

// Reads are served from a buffer; whatever the mix of sizes and seeks, they return exactly the
// file's bytes.
TEST(DiskFileTest, BufferedReadsReturnTheFilesBytes) {
  fixture::TempDir dir;
  // 300000 bytes from seed 1, so reads and seeks range over a large file with known content.
  const Bytes content = RandomBytes(300'000, 1);
  TDiskFile file(dir.Write("big.bin", content));
  std::mt19937 random(2);
  Bytes buffer(200'000);
  for (int step = 0; step < 400; ++step) {
    // One step in four seeks to a position below 310000, so some seeks land past the 300000-byte
    // end.
    if (random() % 4 == 0) file.SeekTo(static_cast<std::int32_t>(random() % 310'000));
    const std::int64_t at = file.Position();
    // One read in eight asks for up to 200000 bytes and the rest for up to 3000, mixing small and
    // large requests.
    const std::int32_t want = (random() % 8 == 0) ? static_cast<std::int32_t>(random() % 200'000)
                                                  : static_cast<std::int32_t>(random() % 3000);
    const std::int32_t got = file.ReadBlock(buffer.data(), want);
    // The expected count is the bytes left after the position, clamped to 0..want; at 299000 with
    // want 2500 it is 1000, and past the end it is 0.
    const std::int64_t expected =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(content.size()) - at, 0, want);
    ASSERT_EQ(got, expected) << "step " << step;
    ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + got, content.begin() + at))
        << "step " << step;
    // The position moves on by exactly the bytes returned; a read past the end returns 0 and
    // leaves it where it was.
    ASSERT_EQ(file.Position(), at + got);
  }
}

}  // namespace
