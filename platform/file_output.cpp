#include "platform/file_output.h"

#include <atomic>
#include <string>

#include "platform/errors.h"
#include "platform/native_file.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>

#include "platform/native_path.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#endif

namespace {

std::atomic<unsigned> temp_counter{0};

[[noreturn]] void FailCreate(const std::string& path, int system_error, CreateFailure policy) {
  if (policy == CreateFailure::kCannotCreateFile) throw Exception("Cannot create file " + path);
  throw EInOutError(native_file::CodeFromSystemError(system_error));
}

[[noreturn]] void FailWrite(int system_error) {
  throw EInOutError(native_file::CodeFromSystemError(system_error));
}

// The folder part of a path, with its trailing separator; empty for a bare name.
std::string FolderOf(const std::string& path) {
#ifdef _WIN32
  const auto cut = path.find_last_of("\\/:");
#else
  const auto cut = path.find_last_of('/');
#endif
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Short on purpose: a name built from the target's own name could pass the file system's limit.
std::string TempNameIn(const std::string& folder) {
#ifdef _WIN32
  const unsigned long pid = GetCurrentProcessId();
#else
  const unsigned long pid = static_cast<unsigned long>(getpid());
#endif
  return folder + ".tallowmere-" + std::to_string(pid) + "-" + std::to_string(temp_counter++) +
         ".tmp";
}

}  // namespace

#ifdef _WIN32

namespace {

bool WriteAll(HANDLE h, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(h, bytes.data() + done, want, &wrote, nullptr) || wrote == 0) return false;
    done += wrote;
  }
  return true;
}

// The target itself, truncated, written and flushed: for a file the user may write in a folder
// where no temporary file can be made.
void WriteInPlace(const std::string& path, const std::wstring& target,
                  std::span<const std::uint8_t> bytes, CreateFailure on_create_failure) {
  HANDLE h = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    FailCreate(path, static_cast<int>(GetLastError()), on_create_failure);
  }
  if (!WriteAll(h, bytes) || !FlushFileBuffers(h)) {
    const int error = static_cast<int>(GetLastError());
    CloseHandle(h);
    FailWrite(error);
  }
  if (!CloseHandle(h)) FailWrite(static_cast<int>(GetLastError()));
}

// Puts the written temporary file in the target's place. A target that another program holds open
// (an editor, a virus scanner for a moment) refuses it: that is tried again for a second, and
// if it stands, the failure says the file is in use, which Windows reports only as denied access.
bool MoveIntoPlace(const std::wstring& temp, const std::wstring& target) {
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    const DWORD error = GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return false;
    if (attempt == 10) break;
    Sleep(100);
  }
  const HANDLE probe =
      CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    SetLastError(ERROR_ACCESS_DENIED);
  } else if (GetLastError() != ERROR_SHARING_VIOLATION) {
    SetLastError(ERROR_ACCESS_DENIED);
  }
  return false;
}

}  // namespace

void ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes,
                         CreateFailure on_create_failure) {
  const std::wstring target = native_path::Widen(path);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    FailCreate(path, ERROR_ACCESS_DENIED, on_create_failure);
  }
  std::wstring temp;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
    temp = native_path::Widen(TempNameIn(FolderOf(path)));
    h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    const DWORD error = GetLastError();
    if (h == INVALID_HANDLE_VALUE && error == ERROR_ACCESS_DENIED &&
        attributes != INVALID_FILE_ATTRIBUTES) {
      WriteInPlace(path, target, bytes, on_create_failure);
      return;
    }
    if (h == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS) {
      FailCreate(path, static_cast<int>(error), on_create_failure);
    }
  }
  if (h == INVALID_HANDLE_VALUE) FailCreate(path, ERROR_FILE_EXISTS, on_create_failure);
  if (!WriteAll(h, bytes)) {
    const int error = static_cast<int>(GetLastError());
    CloseHandle(h);
    DeleteFileW(temp.c_str());
    FailWrite(error);
  }
  if (!CloseHandle(h)) {
    const int error = static_cast<int>(GetLastError());
    DeleteFileW(temp.c_str());
    FailWrite(error);
  }
  if (!MoveIntoPlace(temp, target)) {
    const int error = static_cast<int>(GetLastError());
    DeleteFileW(temp.c_str());
    FailWrite(error);
  }
}

#else

namespace {

// The target itself, truncated and written: a device or a pipe (/dev/null, /dev/stdout, a fifo),
// which renaming a file over would replace, or a file the user may write in a folder where no
// temporary file can be made, which is then flushed to the disk so that a failure is reported.
void WriteInPlace(const std::string& path, const std::string& target,
                  std::span<const std::uint8_t> bytes, CreateFailure on_create_failure,
                  bool flush) {
  int fd;
  do {
    fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) FailCreate(path, errno, on_create_failure);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      const int error = wrote < 0 ? errno : ENOSPC;
      ::close(fd);
      FailWrite(error);
    }
    done += static_cast<std::size_t>(wrote);
  }
  if (flush && ::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    FailWrite(error);
  }
  if (::close(fd) != 0 && errno != EINTR) FailWrite(errno);
}

}  // namespace

void ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes,
                         CreateFailure on_create_failure) {
  // Write through a symbolic link to the file it names, as opening the link for writing would.
  std::string target = path;
  struct stat link_info;
  if (::lstat(path.c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode)) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }

  struct stat old_info;
  const bool replacing = ::stat(target.c_str(), &old_info) == 0;
  if (replacing && !S_ISREG(old_info.st_mode) && !S_ISDIR(old_info.st_mode)) {
    WriteInPlace(path, target, bytes, on_create_failure, false);
    return;
  }
  if (replacing) {
    if (S_ISDIR(old_info.st_mode)) FailCreate(path, EISDIR, on_create_failure);
    // Renaming would replace a read-only file too; refuse it as opening it for writing would.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
      FailCreate(path, errno, on_create_failure);
  }

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TempNameIn(FolderOf(target));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Creating in a folder that does not exist reads as a missing folder, as Windows reports it.
    if (fd < 0 && errno == ENOENT) FailCreate(path, ENOTDIR, on_create_failure);
    // The folder refuses new files, but the target may be written: it was checked above.
    if (fd < 0 && replacing && (errno == EACCES || errno == EPERM)) {
      WriteInPlace(path, target, bytes, on_create_failure, true);
      return;
    }
    if (fd < 0 && errno != EEXIST && errno != EINTR) FailCreate(path, errno, on_create_failure);
  }
  if (fd < 0) FailCreate(path, EEXIST, on_create_failure);

  auto give_up = [&](int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    FailWrite(error);
  };

  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      give_up(errno);
    }
    if (wrote == 0) give_up(ENOSPC);
    done += static_cast<std::size_t>(wrote);
  }
  if (replacing) (void)::fchmod(fd, old_info.st_mode & 07777);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0 && errno != EINTR) give_up(errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) give_up(errno);
}

#endif
