/*
 * Checks TFileChangeControl, which records a path's last-write time and size when SetFileName is
 * called, and later reports through Changed whether either differs from that record. The time is
 * kept packed as a date word and a time word with two-second steps, and only the low 32 bits of
 * the size are kept. A missing file records size 0. Its appearing or vanishing counts as a change,
 * and Changed never replaces the record it compares against.
 */
#include "vfs/file_change_control.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "testing/fixtures.h"

namespace {

// Builds a time_t from local calendar fields; tm_isdst -1 lets mktime decide on daylight saving,
// so the result is the local time the watch packs.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST(FileChangeControlTest, RecordsLocalTimePackedAsADirectorySearchReportsIt) {
  fixture::TempDir dir;
  const std::string path = dir.Write("res.gob", fixture::Bytes(70000));
  fixture::SetLastWriteTime(path, LocalTime(2021, 3, 4, 5, 6, 9));
  TFileChangeControl watch;
  watch.SetFileName(path);
  EXPECT_EQ(watch.Path(), path);
  // Packed 2021-03-04 05:06:09 is date word 41<<9|3<<5|4, where 41 is 2021 minus 1980, and time
  // word 5<<11|6<<5|4, where 4 is the 9 seconds halved and rounded down.
  EXPECT_EQ(watch.Time(), (41u << 9 | 3u << 5 | 4u) << 16 | (5u << 11 | 6u << 5 | 4u));
  EXPECT_EQ(watch.Size(), 70000);
}

TEST(FileChangeControlTest, RecordsTheLowBitsOfALargeSize) {
  fixture::TempDir dir;
  const std::string path = dir.Write("big.gob", fixture::Bytes(1));
  std::filesystem::resize_file(path, (std::uintmax_t{1} << 32) + 5);  // sparse, no real 4 GiB
  TFileChangeControl watch;
  watch.SetFileName(path);
  // The file is 2^32+5 bytes, and only the low 32 bits, 5, are recorded.
  EXPECT_EQ(watch.Size(), 5);
}

TEST(FileChangeControlTest, SeesTimeInStepsOfTwoSecondsAndAnyOtherSize) {
  fixture::TempDir dir;
  const std::string path = dir.Write("res.gob", fixture::Bytes(10));
  fixture::SetLastWriteTime(path, LocalTime(2021, 3, 4, 5, 6, 8));
  TFileChangeControl watch;
  watch.SetFileName(path);
  EXPECT_FALSE(watch.Changed());

  fixture::SetLastWriteTime(path, LocalTime(2021, 3, 4, 5, 6, 9));  // within the same two seconds
  EXPECT_FALSE(watch.Changed());
  fixture::SetLastWriteTime(path, LocalTime(2021, 3, 4, 5, 6, 10));
  // 10 seconds falls into the next two-second step, so the change is seen.
  EXPECT_TRUE(watch.Changed());
  fixture::SetLastWriteTime(path, LocalTime(2021, 3, 4, 5, 6, 8));
  EXPECT_FALSE(watch.Changed());  // back to the recorded time

  fixture::WriteFileBytes(path, fixture::Bytes(11));
  fixture::SetLastWriteTime(path, LocalTime(2021, 3, 4, 5, 6, 8));
  // The time is the same but there is one more byte, so the size alone marks the change.
  EXPECT_TRUE(watch.Changed());
}

TEST(FileChangeControlTest, AFileThatAppearsOrGoesAwayHasChanged) {
  fixture::TempDir dir;
  const std::string path = dir / "res.gob";
  TFileChangeControl missing;
  missing.SetFileName(path);
  EXPECT_EQ(missing.Size(), 0);
  // A path with no file records size 0 and stays unchanged while the file stays missing.
  EXPECT_FALSE(missing.Changed());

  dir.Write("res.gob", fixture::Bytes(0));
  TFileChangeControl present;
  present.SetFileName(path);
  // The file now exists, so the watch set while it was missing reports a change, while the watch
  // set afterwards does not.
  EXPECT_TRUE(missing.Changed());
  EXPECT_FALSE(present.Changed());

  std::filesystem::remove(path);
  EXPECT_TRUE(present.Changed());
  // Changed compares with what SetFileName recorded and does not update it, so missing turned true
  // when the file appeared and is false again now that it is gone.
  EXPECT_FALSE(missing.Changed());
}

}  // namespace
