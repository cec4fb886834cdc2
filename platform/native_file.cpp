/*
 * Wraps the system's file calls behind one set of functions: Win32 handles on Windows, POSIX
 * descriptors elsewhere. The functions open for reading, read at an offset, give the size, close,
 * test whether a file or folder exists and read a directory stamp. Every failure is raised through
 * CodeFromSystemError, which turns POSIX error numbers into the Windows-style codes the messages
 * are keyed on, so a failure reads alike on either system. A handle from OpenForReading is read
 * with ReadAt and SizeOf and released with Close.
 */
#include "platform/native_file.h"

#include <ctime>
#include <limits>

#include "platform/errors.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>

#include "platform/native_path.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace native_file {

namespace {

// Example: 2001-03-15 14:30:45 packs the date as (21<<9)|(3<<5)|15 = 0x2A6F and the time as
// (14<<11)|(30<<5)|22 = 0x73D6, giving 0x2A6F73D6.
std::uint32_t PackDosDateTime(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1980) return (1u << 5 | 1u) << 16;  // 1980-01-01 00:00:00
  // The seven year bits hold at most 127 years after 1980; later times clamp to the last even
  // second of 2107, since seconds are stored halved.
  if (year > 2107) {
    year = 2107, month = 12, day = 31, hour = 23, minute = 59, second = 58;
  }
  const auto date = static_cast<std::uint32_t>((year - 1980) << 9 | month << 5 | day);
  const auto time = static_cast<std::uint32_t>(hour << 11 | minute << 5 | second / 2);
  return date << 16 | time;
}

}  // namespace

#ifdef _WIN32

// On Windows the system's numbers pass through, except that both full-disk errors become 101 so
// that the message reads "Disk full".
int CodeFromSystemError(int error) {
  switch (error) {
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return io_code::kDiskFull;
    default:
      return error;  // Windows' own numbers are the ones the messages are keyed on.
  }
}

namespace {
[[noreturn]] void RaiseLastError() {
  throw EInOutError(CodeFromSystemError(static_cast<int>(GetLastError())));
}
}  // namespace

Handle OpenForReading(const std::string& path) {
  // FILE_SHARE_DELETE lets other programs rename or delete the file while this handle holds it
  // open.
  HANDLE h = CreateFileW(native_path::Widen(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) RaiseLastError();
  return h;
}

std::size_t ReadAt(Handle handle, std::int64_t offset, void* buffer, std::size_t count) {
  std::size_t total = 0;
  while (total < count) {
    OVERLAPPED at{};
    // Each call gives its absolute offset in the OVERLAPPED structure instead of using the
    // handle's file position.
    const std::int64_t where = offset + static_cast<std::int64_t>(total);
    at.Offset = static_cast<DWORD>(where);
    at.OffsetHigh = static_cast<DWORD>(where >> 32);
    // ReadFile takes a 32-bit count, so each call asks for at most 1 GiB and the loop gathers the
    // rest.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - total, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(handle, static_cast<char*>(buffer) + total, want, &got, &at)) {
      // An end-of-file error ends the read with the bytes gathered so far instead of raising.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      RaiseLastError();
    }
    // Zero bytes read means the file has ended, so the total returned is less than asked for.
    if (got == 0) break;
    total += got;
  }
  return total;
}

std::int64_t SizeOf(Handle handle) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle, &size)) RaiseLastError();
  return size.QuadPart;
}

void Close(Handle handle) {
  if (!CloseHandle(handle)) RaiseLastError();
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(native_path::Widen(path).c_str());
  // INVALID_FILE_ATTRIBUTES covers both a missing path and a failure to read the attributes;
  // either counts as no file.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(native_path::Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<FileStamp> SearchFileStamp(const std::string& path) {
  WIN32_FIND_DATAW found;
  // FindFirstFileW reads the entry's write time and size from the directory without opening the
  // file.
  const HANDLE search = FindFirstFileW(native_path::Widen(path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  FILETIME local;
  SYSTEMTIME t;
  if (!FileTimeToLocalFileTime(&found.ftLastWriteTime, &local) ||
      !FileTimeToSystemTime(&local, &t)) {
    // When the time cannot be converted, the stamp keeps the size with a time of 0.
    return FileStamp{0, found.nFileSizeLow};
  }
  return FileStamp{PackDosDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond),
                   found.nFileSizeLow};
}

#else

int CodeFromSystemError(int error) {
  switch (error) {
    case ENOENT:
      return io_code::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return io_code::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return io_code::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return io_code::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
      return io_code::kDiskFull;
    case EIO:
      return 1117;  // Windows' number for a device I/O failure; 5 stays "File access denied".
    case EPIPE:
      return 109;  // Windows' number for a broken pipe; 32 is a file in use there.
    default:
      return error;
  }
}

namespace {

[[noreturn]] void RaiseError(int error) {
  throw EInOutError(CodeFromSystemError(error));
}

// A missing file in a missing folder reads as a missing folder, as Windows reports it.
[[noreturn]] void RaiseOpenError(const std::string& path, int error) {
  // Example: for "a/b/c.gob" with no folder "a/b/", ENOENT becomes ENOTDIR and so code 3, "Invalid
  // filename"; a bare name is checked against ".".
  if (error == ENOENT) {
    const auto cut = path.find_last_of('/');
    const std::string folder = cut == std::string::npos ? "." : path.substr(0, cut + 1);
    if (!DirectoryExists(folder)) RaiseError(ENOTDIR);
  }
  RaiseError(error);
}

}  // namespace

Handle OpenForReading(const std::string& path) {
  int fd;
  do {
    // open is retried while a signal interrupts it, and O_CLOEXEC keeps the descriptor out of
    // child processes.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) RaiseOpenError(path, errno);
  struct stat info;
  // Opening a folder read-only succeeds on POSIX, so fstat checks for a folder and the descriptor
  // is closed before raising.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    RaiseError(error);
  }
  return fd;
}

std::size_t ReadAt(Handle handle, std::int64_t offset, void* buffer, std::size_t count) {
  // EINVAL passes through CodeFromSystemError as 22, the same code as kNegativeSeekCode.
  if (offset < 0) RaiseError(EINVAL);
  std::size_t total = 0;
  while (total < count) {
    const ssize_t got = ::pread(handle, static_cast<char*>(buffer) + total, count - total,
                                static_cast<off_t>(offset + static_cast<std::int64_t>(total)));
    if (got < 0) {
      // An interrupted pread read nothing, so it is repeated at the same offset.
      if (errno == EINTR) continue;
      RaiseError(errno);
    }
    // pread returns 0 at the end of the file, so a total below count means the file ended.
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

std::int64_t SizeOf(Handle handle) {
  struct stat info;
  if (::fstat(handle, &info) != 0) RaiseError(errno);
  return info.st_size;
}

void Close(Handle handle) {
  // The descriptor is gone after close() whatever it reports, so it is never retried.
  if (::close(handle) != 0 && errno != EINTR) RaiseError(errno);
}

bool FileExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<FileStamp> SearchFileStamp(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  // Only the low 32 bits of the size are kept; for example, a 5 GiB file (0x140000000) gives
  // 0x40000000.
  const auto size = static_cast<std::uint32_t>(static_cast<std::uint64_t>(info.st_size));
  std::tm t;
  // If the time cannot be broken down into local time, the stamp keeps the size with a time of 0.
  if (::localtime_r(&info.st_mtime, &t) == nullptr) return FileStamp{0, size};
  // std::tm counts years from 1900 and months from 0, hence the adjustments.
  return FileStamp{
      PackDosDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec),
      size};
}

#endif

}  // namespace native_file
