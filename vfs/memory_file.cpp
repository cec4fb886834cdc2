/*
 * Serves reads from a shared, unchanging byte buffer at a position of the file's own, clamping
 * each read to the bytes that remain. A null bytes_ marks a closed file: RequireOpen turns every
 * later call into the not-open I/O error, and Close is what makes it null.
 */
#include "vfs/memory_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/errors.h"
#include "platform/native_file.h"
#include "vfs/compound_name.h"

TMemoryFile::TMemoryFile(std::string full_name, TSharedBytes bytes)
    : full_name_(std::move(full_name)), bytes_(std::move(bytes)) {
  // A null buffer becomes an empty one, so a newly made file is open and reads nothing.
  if (!bytes_) bytes_ = std::make_shared<const std::vector<std::uint8_t>>();
}

TMemoryFile::TMemoryFile(std::string full_name, std::vector<std::uint8_t> bytes)
    : TMemoryFile(std::move(full_name),
                  std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))) {}

void TMemoryFile::RequireOpen() const {
  if (!bytes_) throw EInOutError(io_code::kFileNotOpenForAccess);
}

std::string TMemoryFile::BaseName() const {
  return NamePartOf(full_name_);
}

std::int32_t TMemoryFile::ReadBlock(void* buffer, std::int32_t count) {
  RequireOpen();
  const auto size = static_cast<std::int64_t>(bytes_->size());
  // E.g. 10 bytes at position 8 with count 5: min(2, 5) gives 2; after a seek to 12, 10 - 12
  // clamps to 0; a negative count reads nothing.
  const std::int64_t n = std::clamp<std::int64_t>(size - position_, 0, std::max(count, 0));
  if (n > 0) {
    std::memcpy(buffer, bytes_->data() + position_, static_cast<std::size_t>(n));
    position_ += n;
  }
  return static_cast<std::int32_t>(n);
}

std::int32_t TMemoryFile::WriteBlock(const void*, std::int32_t) {
  throw EInOutError(io_code::kFileNotOpenForAccess);
}

std::int32_t TMemoryFile::Size() {
  RequireOpen();
  return static_cast<std::int32_t>(std::min<std::size_t>(
      bytes_->size(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
}

std::int32_t TMemoryFile::Position() {
  RequireOpen();
  return static_cast<std::int32_t>(position_);
}

void TMemoryFile::SeekTo(std::int32_t position) {
  RequireOpen();
  if (position < 0) throw EInOutError(native_file::kNegativeSeekCode);
  position_ = position;
}

void TMemoryFile::Close() {
  RequireOpen();
  bytes_.reset();
}
