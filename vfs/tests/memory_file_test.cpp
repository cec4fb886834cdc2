/*
 * Tests that TMemoryFile behaves like TDiskFile, using the disk file as the reference. Random
 * sequences of seeks and reads must give the same counts, bytes and positions. Bad calls must
 * raise EInOutError with the disk file's codes, or 103 for writes and for use after Close. Files
 * built over one shared byte buffer keep it alive and keep separate positions.
 */
#include "vfs/memory_file.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/errors.h"
#include "testing/fixtures.h"
#include "vfs/disk_file.h"

namespace {

using fixture::Bytes;
using fixture::RandomBytes;

// The error code that `action` raises, or 0.
template <typename Action>
int IoCode(Action action) {
  // Returns 0 when nothing is thrown; any other exception type passes through to the test.
  try {
    action();
  } catch (const EInOutError& e) {
    return e.ErrorCode();
  }
  return 0;
}

// Whatever the mix of reads and seeks, past the end and back, a memory file answers exactly as a
// disk file over the same bytes: counts, bytes and positions.
TEST(MemoryFileTest, ReadsAsADiskFileOverTheSameBytes) {
  fixture::TempDir dir;
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{1000}, std::size_t{150'000}}) {
    const Bytes content = RandomBytes(size, static_cast<unsigned>(size));
    TDiskFile disk(dir.Write("same.bin", content));
    TMemoryFile memory("same.bin", content);
    EXPECT_EQ(memory.Size(), disk.Size());
    std::mt19937 random(7);
    Bytes from_disk(100'000);
    Bytes from_memory(100'000);
    for (int step = 0; step < 300; ++step) {
      if (random() % 3 == 0) {
        // Seek targets run up to 199 bytes past the end, so reads from beyond the end are compared
        // too.
        const auto at = static_cast<std::int32_t>(random() % (size + 200));
        disk.SeekTo(at);
        memory.SeekTo(at);
      }
      // One read in ten asks for up to 100,000 bytes. The others ask for -20 to 679 bytes, so
      // negative counts must be answered the same way as well.
      const std::int32_t want = (random() % 10 == 0)
                                    ? static_cast<std::int32_t>(random() % 100'000)
                                    : static_cast<std::int32_t>(random() % 700) - 20;
      const std::int32_t got = disk.ReadBlock(from_disk.data(), want);
      ASSERT_EQ(memory.ReadBlock(from_memory.data(), want), got) << size << " step " << step;
      // Only the `got` bytes actually read are compared; the rest of each buffer is left over from
      // earlier reads.
      ASSERT_TRUE(std::equal(from_disk.begin(), from_disk.begin() + got, from_memory.begin()));
      ASSERT_EQ(memory.Position(), disk.Position());
    }
    disk.Close();
    memory.Close();
  }
}

TEST(MemoryFileTest, RefusesWhatADiskFileRefusesWithItsCodes) {
  fixture::TempDir dir;
  TDiskFile disk(dir.Write("a.bin", Bytes{1, 2}));
  TMemoryFile memory("a.bin", Bytes{1, 2});
  const std::uint8_t byte = 0;
  // Writing is refused with 103 even while the file is open.
  EXPECT_EQ(IoCode([&] { memory.WriteBlock(&byte, 1); }), 103);
  EXPECT_EQ(IoCode([&] { memory.SeekTo(-1); }), IoCode([&] { disk.SeekTo(-1); }));
  EXPECT_NE(IoCode([&] { memory.SeekTo(-1); }), 0);
  memory.Close();
  disk.Close();
  // After Close, Size fails exactly as on disk, and Position and ReadBlock give 103.
  EXPECT_EQ(IoCode([&] { memory.Size(); }), IoCode([&] { disk.Size(); }));
  EXPECT_EQ(IoCode([&] { memory.Position(); }), 103);
  std::uint8_t buffer[2];
  EXPECT_EQ(IoCode([&] { memory.ReadBlock(buffer, 2); }), 103);
  // A second Close must behave like one on the disk file.
  EXPECT_EQ(IoCode([&] { memory.Close(); }), IoCode([&] { disk.Close(); }));
}

TEST(MemoryFileTest, FilesOverSharedBytesReadIndependentlyAndKeepThemAlive) {
  auto bytes = std::make_shared<const Bytes>(Bytes{10, 11, 12, 13});
  TMemoryFile a(R"(res.gob>mat\a.mat)", bytes);
  auto b = std::make_unique<TMemoryFile>("/tmp/b.mat", bytes);
  // The test drops its own pointer; from here on, only the two files hold the bytes.
  bytes.reset();
  EXPECT_EQ(a.FullName(), R"(res.gob>mat\a.mat)");
  EXPECT_EQ(a.BaseName(), "a.mat");
  EXPECT_EQ(b->BaseName(), "b.mat");

  std::uint8_t byte = 0;
  a.SeekTo(2);
  // The seek on `a` leaves `b` at position 0, so `b` reads 10.
  EXPECT_EQ(b->ReadBlock(&byte, 1), 1);
  EXPECT_EQ(byte, 10);
  b->Close();
  b.reset();
  // `a` still reads after `b` is destroyed: position 2 gives 12 and moves on to 3.
  EXPECT_EQ(a.ReadBlock(&byte, 1), 1);
  EXPECT_EQ(byte, 12);
  EXPECT_EQ(a.Position(), 3);
}

}  // namespace
