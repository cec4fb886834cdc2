/*
 * Reads a file through a native handle with a 64 KiB read buffer, keeping its own position apart
 * from the handle. One constructor opens and owns the handle; the other borrows it from a shared
 * handle, and then Close and the destructor only drop the share. WriteBlock always throws. After
 * Close every call that needs the handle throws, and a second Close throws too.
 */
#include "vfs/disk_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/errors.h"
#include "vfs/compound_name.h"

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

TDiskFile::TDiskFile(const std::string& path) : path_(path) {
  handle_ = native_file::OpenForReading(path);
  open_ = true;
}

TDiskFile::TDiskFile(const std::string& path, std::shared_ptr<const TSharedDiskHandle> shared)
    : path_(path), handle_(shared->Handle()), shared_(std::move(shared)), open_(true) {}

TDiskFile::~TDiskFile() {
  // A borrowed handle is never closed here.
  if (!open_ || shared_) return;
  try {
    native_file::Close(handle_);
  } catch (const EInOutError&) {
    // Destruction closes silently; Close is the place to hear about a failure.
  }
}

void TDiskFile::RequireOpen() const {
  if (!open_) throw EInOutError(io_code::kFileNotOpenForAccess);
}

std::string TDiskFile::BaseName() const {
  return NamePartOf(path_);
}

std::int32_t TDiskFile::ReadBlock(void* buffer, std::int32_t count) {
  RequireOpen();
  if (count <= 0) return 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t wanted = static_cast<std::size_t>(count);
  std::size_t delivered = 0;

  while (wanted > 0) {
    // Serve what the buffer holds at the position.
    if (buffer_ && position_ >= buffer_start_ &&
        position_ < buffer_start_ + static_cast<std::int64_t>(buffer_length_)) {
      const auto skip = static_cast<std::size_t>(position_ - buffer_start_);
      const std::size_t take = std::min(wanted, buffer_length_ - skip);
      std::memcpy(out + delivered, buffer_.get() + skip, take);
      delivered += take;
      wanted -= take;
      position_ += static_cast<std::int64_t>(take);
      continue;
    }
    // A large request goes straight to the caller's memory.
    if (wanted >= kBufferSize) {
      const std::size_t got = native_file::ReadAt(handle_, position_, out + delivered, wanted);
      delivered += got;
      position_ += static_cast<std::int64_t>(got);
      break;
    }
    // Allocated on the first buffered read only; left uninitialised, as ReadAt fills it.
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
    buffer_start_ = position_;
    buffer_length_ = native_file::ReadAt(handle_, position_, buffer_.get(), kBufferSize);
    // Without this break, a position past the end would loop forever.
    if (buffer_length_ == 0) break;  // at the end
  }
  return static_cast<std::int32_t>(delivered);
}

std::int32_t TDiskFile::WriteBlock(const void*, std::int32_t) {
  throw EInOutError(io_code::kFileNotOpenForAccess);
}

std::int32_t TDiskFile::Size() {
  RequireOpen();
  const std::int64_t size = native_file::SizeOf(handle_);
  // Sizes are 32-bit in every format the system reads; a larger file reads as its first 2 GiB.
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(size, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TDiskFile::Position() {
  RequireOpen();
  // Fits, as SeekTo accepts only 32-bit values and Size caps them.
  return static_cast<std::int32_t>(position_);
}

void TDiskFile::SeekTo(std::int32_t position) {
  RequireOpen();
  if (position < 0) throw EInOutError(native_file::kNegativeSeekCode);
  position_ = position;
}

void TDiskFile::Close() {
  RequireOpen();
  open_ = false;
  // The buffer is freed at once; a later open state would refill it.
  buffer_.reset();
  if (shared_) {
    shared_.reset();
    return;
  }
  native_file::Close(handle_);
}
