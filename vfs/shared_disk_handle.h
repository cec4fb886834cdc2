// TSharedDiskHandle: a read-only handle to a file on disk that several TDiskFile objects share,
// each reading at its own position; the handle closes with the last of them. Reads at a position
// leave the handle itself unchanged, so files on other threads may share it.
#pragma once

#include <string>

#include "platform/native_file.h"

class TSharedDiskHandle {
 public:
  // Opens an existing file for reading; raises as TDiskFile does.
  explicit TSharedDiskHandle(const std::string& path);
  ~TSharedDiskHandle();
  TSharedDiskHandle(const TSharedDiskHandle&) = delete;
  TSharedDiskHandle& operator=(const TSharedDiskHandle&) = delete;

  native_file::Handle Handle() const { return handle_; }

 private:
  native_file::Handle handle_{};
};
