/*
 * Tests TSubFile, a read-only window that starts at an offset inside a container file. The entry's
 * size is reported by Size, but reads run on past it up to the container's end. Positions count
 * from the entry's start. Two windows over one container keep separate positions. Writes throw,
 * and a missing container fails at construction with EInOutError code 2.
 */
#include "vfs/sub_file.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "testing/fixtures.h"

namespace {

using fixture::Bytes;

// A container file whose byte i is i mod 251.
std::string WriteContainer(const fixture::TempDir& dir, std::size_t size) {
  Bytes bytes(size);
  // Each byte's value identifies its container offset, so every read can be checked against where
  // it came from.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
  return dir.Write("res.gob", bytes);
}

TEST(SubFileTest, IsAWindowThatReadsOnPastTheEntry) {
  fixture::TempDir dir;
  const std::string container = WriteContainer(dir, 1200);
  TSubFile file(container, R"(mat\wall.mat)", 1000, 60);
  EXPECT_EQ(file.FullName(), container + R"(>mat\wall.mat)");
  EXPECT_EQ(file.BaseName(), "wall.mat");
  EXPECT_EQ(file.Size(), 60);
  EXPECT_EQ(file.Position(), 0);

  Bytes buffer(100);
  // 100 bytes are asked for from a 60-byte entry, and all 100 are given.
  EXPECT_EQ(file.ReadBlock(buffer.data(), 100), 100);
  EXPECT_EQ(buffer[0], 1000 % 251);
  EXPECT_EQ(buffer[60], 1060 % 251);  // the container's bytes after the entry
  EXPECT_EQ(buffer[99], 1099 % 251);
  EXPECT_EQ(file.Position(), 100);

  file.SeekTo(10);
  EXPECT_EQ(file.Position(), 10);
  EXPECT_EQ(file.ReadBlock(buffer.data(), 1), 1);
  EXPECT_EQ(buffer[0], 1010 % 251);

  // Up to the container's own end, then nothing.
  file.SeekTo(150);
  // Position 150 is container offset 1150, and only 50 bytes remain in the 1200-byte file.
  EXPECT_EQ(file.ReadBlock(buffer.data(), 100), 50);
  EXPECT_EQ(file.ReadBlock(buffer.data(), 100), 0);
  file.Close();
}

TEST(SubFileTest, TwoFilesInOneContainerReadIndependently) {
  fixture::TempDir dir;
  const std::string container = WriteContainer(dir, 500);
  TSubFile a(container, "a", 100, 50);
  TSubFile b(container, "b", 300, 50);
  std::uint8_t byte = 0;
  a.SeekTo(20);
  // The seek on `a` leaves `b` at its start: offset 300.
  b.ReadBlock(&byte, 1);
  EXPECT_EQ(byte, 300 % 251);
  a.ReadBlock(&byte, 1);
  EXPECT_EQ(byte, 120 % 251);
  EXPECT_EQ(a.Position(), 21);
  EXPECT_EQ(b.Position(), 1);
}

TEST(SubFileTest, CannotBeWritten) {
  fixture::TempDir dir;
  TSubFile file(WriteContainer(dir, 10), "a", 0, 10);
  const std::uint8_t byte = 0;
  try {
    file.WriteBlock(&byte, 1);
    FAIL() << "write accepted";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Abstract Error");
  }
}

TEST(SubFileTest, AMissingContainerFileIsNotOpened) {
  fixture::TempDir dir;
  try {
    TSubFile file(dir / "absent.gob", "a", 0, 10);
    FAIL() << "opened";
  } catch (const EInOutError& e) {
    // Code 2, the code for a missing file.
    EXPECT_EQ(e.ErrorCode(), 2);
  }
}

TEST(SubFileTest, ANegativeSeekIsRefusedLikeOnDisk) {
  fixture::TempDir dir;
  TSubFile file(WriteContainer(dir, 100), "a", 10, 10);
  // -11 would be container offset -1, so it is refused; -10 is offset 0 and is allowed.
  EXPECT_THROW(file.SeekTo(-11), EInOutError);
  file.SeekTo(-10);  // the container's first byte
  EXPECT_EQ(file.Position(), -10);
}

}  // namespace
