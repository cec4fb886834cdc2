#include "vfs/shared_disk_handle.h"

#include "platform/errors.h"

TSharedDiskHandle::TSharedDiskHandle(const std::string& path)
    : handle_(native_file::OpenForReading(path)) {}

TSharedDiskHandle::~TSharedDiskHandle() {
  try {
    native_file::Close(handle_);
  } catch (const EInOutError&) {
    // Nothing was written through the handle: a failing close loses nothing.
  }
}
