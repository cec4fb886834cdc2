/*
 * Exercises ReplaceFileContents on real temporary folders. The cases are new files, replacement,
 * empty content, read-only files, folders, read-only folders, devices, symbolic links, a file held
 * open on Windows, and writes cut short by the file-size limit. Most tests check the EInOutError
 * code, that the old content survives, and that no temporary file is left. Calls that need an
 * ordinary user run inside a fixture::Unprivileged scope. Cases that rest on one platform's
 * behaviour are skipped or compiled out on the other.
 */
#include "platform/file_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include "platform/native_path.h"
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

#include "platform/errors.h"
#include "testing/fixtures.h"

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;

const Bytes kOld = {'o', 'l', 'd'};

// Returns the code of the EInOutError the action raises, or -1 when it raises none. Any other
// exception passes through to the test.
int CodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EInOutError& e) {
    return e.ErrorCode();
  }
  return -1;
}

TEST(ReplaceFileContentsTest, WritesANewFileAndReplacesAnOldOne) {
  fixture::TempDir dir;
  const std::string path = dir / "out.bin";
  ReplaceFileContents(path, Bytes{1, 2, 3});
  EXPECT_EQ(fixture::ReadFileBytes(path), (Bytes{1, 2, 3}));
  ReplaceFileContents(path, Bytes{9});
  EXPECT_EQ(fixture::ReadFileBytes(path), (Bytes{9}));
  // Empty content still replaces the file, leaving it with zero bytes rather than the old byte.
  ReplaceFileContents(path, Bytes{});
  EXPECT_TRUE(fixture::ReadFileBytes(path).empty());
  // Only the target remains after three replacements, so each temporary file was renamed away.
  EXPECT_THAT(fixture::FilesIn(dir.Path()),
              testing::ElementsAre("out.bin"));  // no temporary file left
}

TEST(ReplaceFileContentsTest, AMissingFolderIsAnInvalidFilename) {
  fixture::TempDir dir;
  // A path whose folder does not exist is expected to give code 3, "Invalid filename".
  EXPECT_EQ(CodeOf([&] { ReplaceFileContents(dir / "no/such/out.bin", Bytes{1}); }), 3);
}

TEST(ReplaceFileContentsTest, CreateFailureCanReadAsCannotCreateFile) {
  fixture::TempDir dir;
  const std::string path = dir / "missing/out.bmp";
  try {
    // With kCannotCreateFile the creation failure is a plain Exception naming the path. The
    // EInOutError handler is listed first so that an I/O error is told apart from it.
    ReplaceFileContents(path, Bytes{1}, CreateFailure::kCannotCreateFile);
    FAIL() << "no error";
  } catch (const EInOutError&) {
    FAIL() << "the create failure came as an I/O error";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + path);
  }
}

TEST(ReplaceFileContentsTest, AReadOnlyFileIsRefusedAndKept) {
  fixture::TempDir dir;
  const std::string path = dir.Write("out.bin", kOld);
  fs::permissions(path, fs::perms::owner_read | fs::perms::others_read);
  // The folder allows everything, so a rename into it would succeed. The refusal must therefore
  // come from the file's own missing write permission.
  fs::permissions(dir.Path(), fs::perms::all);  // the folder itself would let anyone write
  {
    fixture::Unprivileged as_user;
    // Code 5 is "File access denied".
    EXPECT_EQ(CodeOf([&] { ReplaceFileContents(path, Bytes{1, 2}); }), 5);
  }
  EXPECT_EQ(fixture::ReadFileBytes(path), kOld);
}

// Another program holding the file open without letting it be replaced (an image editor on Windows):
// the replacement fails with a message that says so, and the old file and no temporary one stay.
TEST(ReplaceFileContentsTest, AFileInUseByAnotherProgramIsNamedSoAndKept) {
#ifndef _WIN32
  GTEST_SKIP() << "only Windows lets a program hold a file against being replaced";
#else
  fixture::TempDir dir;
  const std::string path = dir.Write("out.bin", kOld);
  // The handle shares reading only, with no write or delete sharing, so the file cannot be
  // replaced while it is held.
  const HANDLE held = CreateFileW(NativePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  try {
    ReplaceFileContents(path, Bytes{1, 2});
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    // The test expects the sharing-violation code and its own message, not plain access denied.
    EXPECT_EQ(e.ErrorCode(), io_code::kSharingViolation);
    EXPECT_EQ(std::string(e.what()), "File is in use by another program");
  }
  CloseHandle(held);
  EXPECT_EQ(fixture::ReadFileBytes(path), kOld);
  EXPECT_THAT(fixture::FilesIn(dir.Path()), testing::ElementsAre("out.bin"));
#endif
}

TEST(ReplaceFileContentsTest, AFolderIsRefused) {
  fixture::TempDir dir;
  fs::create_directory(dir / "sub");
  // A folder given as the target is refused with code 5.
  EXPECT_EQ(CodeOf([&] { ReplaceFileContents(dir / "sub", Bytes{1}); }), 5);
}

TEST(ReplaceFileContentsTest, AReadOnlyFolderIsRefusedAndTheOldFileKept) {
  if (!fixture::kPosixPermissions) GTEST_SKIP() << fixture::kWhyNoPosixPermissions;
  fixture::TempDir dir;
  const std::string path = dir.Write("box/out.bin", kOld);
  // The folder keeps only owner read and exec, so no temporary file can be created in it. The
  // parent and the folder are then opened to others just far enough to reach the file.
  fs::permissions(dir / "box", fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(dir.Path(), fs::perms::others_exec, fs::perm_options::add);
  fs::permissions(dir / "box", fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  {
    fixture::Unprivileged as_user;
    EXPECT_EQ(CodeOf([&] { ReplaceFileContents(path, Bytes{1, 2}); }), 5);
  }
  EXPECT_EQ(fixture::ReadFileBytes(path), kOld);
}

#ifndef _WIN32  // Windows has no folder that forbids new files while its files stay writable
// A file the user may write, in a folder the user may not (a shared folder owned by another user):
// no temporary file can go beside it, so the file itself is written, and a failure is reported.
class WritableFileInAReadOnlyFolder : public testing::Test {
 protected:
  void SetUp() override {
    // The old content is longer than the new, so bytes left over from a missing truncation would
    // show.
    path = dir.Write("shared/torch.spr", std::string("an old and longer sprite"));
    // Only when running as root, the file is handed to user and group 65534 before the folder
    // loses its write bits.
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    // Every write bit of the folder is removed, while the file keeps its own permissions.
    fs::permissions(dir / "shared",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  // The owner permissions are restored so the folder can be emptied after the test.
  void TearDown() override { fs::permissions(dir / "shared", fs::perms::owner_all); }

  fixture::TempDir dir;
  std::string path;
};

TEST_F(WritableFileInAReadOnlyFolder, IsWrittenInPlace) {
  // An unchanged inode number shows that the same file was written, not a new file renamed over
  // it.
  const auto inode = [&] {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
  };
  const auto before = inode();
  {
    fixture::Unprivileged as_user;
    ReplaceFileContents(path, Bytes{1, 2, 3});
  }
  EXPECT_EQ(fixture::ReadFileBytes(path), (Bytes{1, 2, 3}));
  EXPECT_EQ(inode(), before);
  // Writing in place leaves nothing beside the file.
  EXPECT_THAT(fixture::FilesIn(dir / "shared"), testing::ElementsAre("torch.spr"));
}

TEST_F(WritableFileInAReadOnlyFolder, AFailedWriteInPlaceIsReported) {
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
  // process. The 1000-byte limit then cuts the 5000-byte write short.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int code;
  {
    fixture::Unprivileged as_user;
    code = CodeOf([&] { ReplaceFileContents(path, Bytes(5000, 7)); });
  }
  // The limit and the signal handler are restored before the checks.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  // Only the report is checked here: the file was truncated when writing in place began.
  EXPECT_GT(code, 0);
}
#endif

// A write that fails half-way (here: the file size limit) leaves the old file as it was.
TEST(ReplaceFileContentsTest, AFailedWriteKeepsTheOldFile) {
#ifdef _WIN32
  GTEST_SKIP() << "the file size limit that makes the write fail is POSIX's";
#else
  fixture::TempDir dir;
  const std::string path = dir.Write("out.bin", kOld);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The same 1000-byte limit as above, but with a temporary file beside the target.
  const int code = CodeOf([&] { ReplaceFileContents(path, Bytes(5000, 7)); });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_GT(code, 0);
  // The failed temporary file is removed and the target keeps its old bytes.
  EXPECT_EQ(fixture::ReadFileBytes(path), kOld);
  EXPECT_THAT(fixture::FilesIn(dir.Path()), testing::ElementsAre("out.bin"));
#endif
}

// Devices are written into, never replaced: /dev/full reports a full disk and stays a device; on
// Windows NUL takes the bytes and no file of that name appears.
TEST(ReplaceFileContentsTest, ADeviceIsWrittenIntoNotReplaced) {
#ifdef _WIN32
  fixture::TempDir dir;
  const fs::path before = fs::current_path();
  // With the temporary folder as the current folder, both names are written and the test expects
  // no file to appear in it.
  fs::current_path(NativePath(dir.Path()));
  ReplaceFileContents("NUL", Bytes{1, 2, 3});
  ReplaceFileContents(dir / "nul.spr", Bytes{1, 2, 3});
  fs::current_path(before);
  EXPECT_TRUE(fixture::FilesIn(dir.Path()).empty());
  // The return ends the Windows case before the POSIX devices below.
  return;
#endif
  ReplaceFileContents("/dev/null", Bytes{1, 2, 3});
  // /dev/full refuses every write as a full disk, which is expected to read as code 101.
  EXPECT_EQ(CodeOf([] { ReplaceFileContents("/dev/full", Bytes(100, 1)); }), 101);  // Disk full
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(ReplaceFileContentsTest, WritesThroughASymbolicLink) {
#ifdef _WIN32
  GTEST_SKIP() << "making a symbolic link needs a privilege on Windows";
#endif
  fixture::TempDir dir;
  const std::string target = dir.Write("real.bin", kOld);
  fs::create_symlink(target, dir / "link.bin");
  ReplaceFileContents(dir / "link.bin", Bytes{4, 2});
  // The link stays a link, and the file it names receives the bytes.
  EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
  EXPECT_EQ(fixture::ReadFileBytes(target), (Bytes{4, 2}));
}

}  // namespace
