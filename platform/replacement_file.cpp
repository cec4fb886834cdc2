#include "platform/replacement_file.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/errors.h"

#ifdef _WIN32
#include <windows.h>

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

constexpr std::size_t kCopyBufferSize = 1 << 20;

std::atomic<unsigned> temp_counter{0};

[[noreturn]] void FailCreate(const std::string& path, int system_error, CreateFailure policy) {
  if (policy == CreateFailure::kCannotCreateFile) throw Exception("Cannot create file " + path);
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

TReplacementFile::TReplacementFile(const std::string& path, CreateFailure on_create_failure)
    : target_(native_path::Widen(path)) {
  // A device (NUL, CON, a pipe) is written into, as on Linux: no file can be renamed over it.
  const HANDLE device = CreateFileW(target_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (device != INVALID_HANDLE_VALUE) {
    const DWORD type = GetFileType(device);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
      handle_ = device;
      open_ = true;
      in_place_ = true;
      return;
    }
    CloseHandle(device);
  }
  const DWORD attributes = GetFileAttributesW(target_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    FailCreate(path, ERROR_ACCESS_DENIED, on_create_failure);
  }
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
    temp_ = native_path::Widen(TempNameIn(FolderOf(path)));
    h = CreateFileW(temp_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    const DWORD error = GetLastError();
    if (h == INVALID_HANDLE_VALUE && error == ERROR_ACCESS_DENIED &&
        attributes != INVALID_FILE_ATTRIBUTES) {
      // No file can go beside the target, which may be written: write the target itself.
      temp_.clear();
      h = CreateFileW(target_.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h == INVALID_HANDLE_VALUE) {
        FailCreate(path, static_cast<int>(GetLastError()), on_create_failure);
      }
      in_place_ = true;
      flush_ = true;
      break;
    }
    if (h == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS) {
      FailCreate(path, static_cast<int>(error), on_create_failure);
    }
  }
  if (h == INVALID_HANDLE_VALUE) FailCreate(path, ERROR_FILE_EXISTS, on_create_failure);
  handle_ = h;
  open_ = true;
}

void TReplacementFile::Discard() {
  if (open_) ::CloseHandle(handle_);
  open_ = false;
  if (!in_place_ && !temp_.empty()) DeleteFileW(temp_.c_str());
  temp_.clear();
}

void TReplacementFile::Write(std::span<const std::uint8_t> bytes) {
  if (!open_) throw EInOutError(io_code::kFileNotOpenForAccess);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(handle_, bytes.data() + done, want, &wrote, nullptr) || wrote == 0) {
      GiveUp(static_cast<int>(GetLastError()));
    }
    done += wrote;
  }
}

std::int64_t TReplacementFile::CopyFrom(native_file::Handle source, std::int64_t offset,
                                        std::int64_t count) {
  return CopyThroughBuffer(source, offset, count);
}

bool TReplacementFile::CopiesBySystem() const {
  return false;
}

void TReplacementFile::Commit() {
  if (!open_) throw EInOutError(io_code::kFileNotOpenForAccess);
  if (flush_ && !FlushFileBuffers(handle_)) GiveUp(static_cast<int>(GetLastError()));
  if (!::CloseHandle(handle_)) {
    open_ = false;
    GiveUp(static_cast<int>(GetLastError()));
  }
  open_ = false;
  if (in_place_) return;
  if (!MoveIntoPlace(temp_, target_)) GiveUp(static_cast<int>(GetLastError()));
  temp_.clear();
}

#else

TReplacementFile::TReplacementFile(const std::string& path, CreateFailure on_create_failure)
    : target_(path) {
  // Write through a symbolic link to the file it names, as opening the link for writing would.
  struct stat link_info;
  if (::lstat(path.c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode)) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target_ = resolved;
      std::free(resolved);
    }
  }

  // The target itself, truncated: a device or a pipe (/dev/null, /dev/stdout, a fifo), which
  // renaming a file over would replace, or a file the user may write in a folder where no
  // temporary file can be made, which Commit then flushes so that a failure is reported.
  const auto open_in_place = [&](bool flush) {
    int fd;
    do {
      fd = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) FailCreate(path, errno, on_create_failure);
    handle_ = fd;
    open_ = true;
    in_place_ = true;
    flush_ = flush;
  };

  struct stat old_info;
  const bool replacing = ::stat(target_.c_str(), &old_info) == 0;
  if (replacing && !S_ISREG(old_info.st_mode) && !S_ISDIR(old_info.st_mode)) {
    open_in_place(false);
    return;
  }
  if (replacing) {
    if (S_ISDIR(old_info.st_mode)) FailCreate(path, EISDIR, on_create_failure);
    // Renaming would replace a read-only file too; refuse it as opening it for writing would.
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
      FailCreate(path, errno, on_create_failure);
    }
    old_mode_ = static_cast<int>(old_info.st_mode & 07777);
  }

  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp_ = TempNameIn(FolderOf(target_));
    fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Creating in a folder that does not exist reads as a missing folder, as Windows reports it.
    if (fd < 0 && errno == ENOENT) FailCreate(path, ENOTDIR, on_create_failure);
    // The folder refuses new files, but the target may be written: it was checked above.
    if (fd < 0 && replacing && (errno == EACCES || errno == EPERM)) {
      temp_.clear();
      open_in_place(true);
      return;
    }
    if (fd < 0 && errno != EEXIST && errno != EINTR) FailCreate(path, errno, on_create_failure);
  }
  if (fd < 0) FailCreate(path, EEXIST, on_create_failure);
  handle_ = fd;
  open_ = true;
}

void TReplacementFile::Discard() {
  if (open_) ::close(handle_);
  open_ = false;
  if (!in_place_ && !temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

void TReplacementFile::Write(std::span<const std::uint8_t> bytes) {
  if (!open_) throw EInOutError(io_code::kFileNotOpenForAccess);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(handle_, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      GiveUp(errno);
    }
    if (wrote == 0) GiveUp(ENOSPC);
    done += static_cast<std::size_t>(wrote);
  }
}

std::int64_t TReplacementFile::CopyFrom(native_file::Handle source, std::int64_t offset,
                                        std::int64_t count) {
  if (!open_) throw EInOutError(io_code::kFileNotOpenForAccess);
  std::int64_t done = 0;
  while (system_copy_ && done < count) {
    off_t from = static_cast<off_t>(offset + done);
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(count - done, 1 << 30));
    const ssize_t copied = ::copy_file_range(source, &from, handle_, nullptr, want, 0);
    if (copied > 0) {
      done += copied;
      continue;
    }
    if (copied == 0) return done;  // the source ends here
    if (errno == EINTR) continue;
    // Files on two file systems, a device, a pipe, an older system: copy by reading and writing,
    // from now on, so that each later piece does not ask again.
    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
        errno == EBADF) {
      system_copy_ = false;
      break;
    }
    GiveUp(errno);
  }
  return done + CopyThroughBuffer(source, offset + done, count - done);
}

bool TReplacementFile::CopiesBySystem() const {
  return system_copy_;
}

void TReplacementFile::Commit() {
  if (!open_) throw EInOutError(io_code::kFileNotOpenForAccess);
  if (flush_ && ::fsync(handle_) != 0) GiveUp(errno);
  if (!in_place_ && old_mode_ >= 0) (void)::fchmod(handle_, static_cast<mode_t>(old_mode_));
  const int closed = ::close(handle_);
  open_ = false;
  if (closed != 0 && errno != EINTR) GiveUp(errno);
  if (in_place_) return;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) GiveUp(errno);
  temp_.clear();
}

#endif

TReplacementFile::~TReplacementFile() {
  Discard();
}

void TReplacementFile::GiveUp(int system_error) {
  Discard();
  throw EInOutError(native_file::CodeFromSystemError(system_error));
}

std::int64_t TReplacementFile::CopyThroughBuffer(native_file::Handle source, std::int64_t offset,
                                                 std::int64_t count) {
  if (count <= 0) return 0;
  if (!copy_buffer_) copy_buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kCopyBufferSize);
  std::int64_t done = 0;
  while (done < count) {
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(count - done, static_cast<std::int64_t>(kCopyBufferSize)));
    std::size_t got;
    try {
      got = native_file::ReadAt(source, offset + done, copy_buffer_.get(), want);
    } catch (const EInOutError&) {
      Discard();
      throw;
    }
    if (got == 0) break;
    Write(std::span(copy_buffer_.get(), got));
    done += static_cast<std::int64_t>(got);
  }
  return done;
}
