// The operating system's byte-granular file access, reduced to what the file layer needs:
// POSIX calls here, Win32 calls on Windows. Every failure raises EInOutError with the code that
// CodeFromSystemError gives for the system's error number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace native_file {

#ifdef _WIN32
using Handle = void*;
#else
using Handle = int;
#endif

// Opens an existing file for reading, sharing read and write access with other openers, and on
// Windows letting them rename or delete it too (a container stays open while it is cached).
// A folder is refused as the Windows file API refuses it: access denied.
Handle OpenForReading(const std::string& path);

// Reads up to `count` bytes starting at byte `offset`; returns the number read, 0 at or past the
// end.
std::size_t ReadAt(Handle handle, std::int64_t offset, void* buffer, std::size_t count);

std::int64_t SizeOf(Handle handle);

void Close(Handle handle);

// True when a file (not a folder) exists at the path.
bool FileExists(const std::string& path);

// True when a folder exists at the path.
bool DirectoryExists(const std::string& path);

// What a directory search reports of the file or folder at a path.
struct FileStamp {
  // The last-write time in local time, packed as a DOS date and time: the date in the high 16 bits
  // (years since 1980, month, day), the time in the low 16 (hours, minutes, seconds / 2), so two
  // writes within the same two seconds look alike. Times outside 1980 to 2107 are clamped to them.
  std::uint32_t time = 0;
  // The low 32 bits of the size.
  std::uint32_t size = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of whatever is at the path, a folder included; nothing when nothing is there.
std::optional<FileStamp> SearchFileStamp(const std::string& path);

// Maps an operating-system error number to the file layer's code: a missing file 2, a missing
// folder 3, too many open files 4, denied access 5, a full disk 101; other numbers pass through.
int CodeFromSystemError(int error);

// The code of a seek to a negative position, which the system refuses.
#ifdef _WIN32
inline constexpr int kNegativeSeekCode = 131;  // ERROR_NEGATIVE_SEEK
#else
inline constexpr int kNegativeSeekCode = 22;  // EINVAL
#endif

}  // namespace native_file
