// TDiskFile: an ordinary file on disk, open for reading.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/native_file.h"
#include "vfs/file.h"
#include "vfs/shared_disk_handle.h"

class TDiskFile final : public TFile {
 public:
  // Opens an existing file for reading; raises EInOutError ("File not found", ...) when it cannot.
  explicit TDiskFile(const std::string& path);
  // The file `path` read through a handle already open, shared with others; Close lets go of it.
  TDiskFile(const std::string& path, std::shared_ptr<const TSharedDiskHandle> shared);
  ~TDiskFile() override;

  std::string FullName() const override { return path_; }
  std::string BaseName() const override;
  std::int32_t ReadBlock(void* buffer, std::int32_t count) override;
  // Always fails with I/O error 103: the file is open for reading only.
  std::int32_t WriteBlock(const void* buffer, std::int32_t count) override;
  std::int32_t Size() override;
  std::int32_t Position() override;
  // A negative position is refused by the system and raises EInOutError.
  void SeekTo(std::int32_t position) override;
  void Close() override;

 private:
  void RequireOpen() const;

  std::string path_;
  native_file::Handle handle_{};
  std::shared_ptr<const TSharedDiskHandle> shared_;  // null when the handle is this file's own
  bool open_ = false;
  std::int64_t position_ = 0;

  // Readers ask for small pieces (a header, one row of pixels); serving them from one larger read
  // saves a system call per piece. The buffer holds the file's bytes [buffer_start_,
  // +buffer_length_).
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::int64_t buffer_start_ = 0;
  std::size_t buffer_length_ = 0;
};
