// TReplacementFile: the new content of an output file, written piece by piece, that replaces the
// old content only once it is complete. The pieces go to a temporary file beside the target, which
// Commit renames over the target; a replacement that is given up (an error, or destruction before
// Commit) removes the temporary file and leaves the target as it was. So a large output (a
// container of many files) streams to the disk without being held in memory, and still never costs
// the user the file that was there.
//
// The exceptions are those of ReplaceFileContents: a device or pipe (/dev/null, a fifo) is written
// into directly, since renaming would replace it; so is a file the user may write in a folder where
// no temporary file can be made (a shared folder owned by another user): it is truncated when the
// replacement starts and flushed by Commit, and a failure then costs its old content.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/native_file.h"

enum class CreateFailure {
  kInOutError,       // every failure raises EInOutError ("File access denied", "Disk full", ...)
  kCannotCreateFile  // failing to create raises "Cannot create file <path>"; later failures
                     // EInOutError
};

class TReplacementFile {
 public:
  // Starts the replacement of `path`: creates the temporary file beside it (beside the file a
  // symbolic link names, when `path` is one). An existing target that may not be written
  // (read-only) is refused as access denied, a folder likewise, a missing folder as a missing path.
  explicit TReplacementFile(const std::string& path,
                            CreateFailure on_create_failure = CreateFailure::kInOutError);
  // Gives the replacement up unless it was committed.
  ~TReplacementFile();
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;

  // Appends the bytes. A failure (a full disk) gives the replacement up and raises EInOutError.
  void Write(std::span<const std::uint8_t> bytes);
  // Appends up to `count` bytes of the open file `source`, from its byte `offset` on, by the
  // system's own copy where it has one (no pass through this process's memory). Returns the number
  // of bytes appended: fewer than `count` only when `source` ends first. A failure gives the
  // replacement up and raises EInOutError.
  std::int64_t CopyFrom(native_file::Handle source, std::int64_t offset, std::int64_t count);
  // Whether CopyFrom is still the system's own copy; once the system refused it (files on two file
  // systems, a device, Windows), CopyFrom reads and writes through a buffer, and a caller with
  // many small pieces does better to gather them into large writes itself.
  bool CopiesBySystem() const;
  // Completes the replacement: the target now holds exactly the bytes appended. A failure gives
  // the replacement up and raises EInOutError.
  void Commit();

 private:
  // Closes the file and removes the temporary file: the target stays as it was.
  void Discard();
  [[noreturn]] void GiveUp(int system_error);
  std::int64_t CopyThroughBuffer(native_file::Handle source, std::int64_t offset,
                                 std::int64_t count);

  native_file::Handle handle_{};
  bool open_ = false;
  bool in_place_ = false;  // writing the target itself, not a temporary file
  bool flush_ = false;     // in place: flush to the disk before closing, so failures are seen
#ifdef _WIN32
  std::wstring target_;
  std::wstring temp_;
#else
  std::string target_;
  std::string temp_;
  int old_mode_ = -1;        // the replaced file's permissions, which the new content keeps
  bool system_copy_ = true;  // until the system refuses to copy between these two files
#endif
  std::unique_ptr<std::uint8_t[]> copy_buffer_;
};
