/*
 * Maps an entry's positions onto a container file of its own, adding offset_ on seeks and
 * subtracting it for Position, and hands reads straight to that file. The constructor seeks to the
 * offset, so a new sub-file stands at the entry's first byte.
 */
#include "vfs/sub_file.h"

#include "platform/errors.h"
#include "vfs/compound_name.h"
#include "vfs/disk_file.h"

namespace {

// Offsets add with 32-bit wrap-around, as the container's signed 32-bit fields do; a sum that
// wraps below zero is then refused by the seek like any negative position.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
  // Unsigned addition wraps where signed overflow would be undefined: 0x7FFFFFF0 + 0x20 comes out
  // negative.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

TSubFile::TSubFile(const std::string& container_path, const std::string& inner_name,
                   std::int32_t offset, std::int32_t size)
    : TSubFile(std::make_unique<TDiskFile>(container_path), container_path, inner_name, offset,
               size) {}

TSubFile::TSubFile(std::unique_ptr<TFile> container_file, const std::string& container_name,
                   const std::string& inner_name, std::int32_t offset, std::int32_t size)
    : offset_(offset),
      size_(size),
      container_file_(std::move(container_file)),
      full_name_(container_name + kCompoundSeparator + inner_name) {
  // A failing seek raises out of the constructor, and the container file member is released with
  // it.
  container_file_->SeekTo(offset);
}

std::string TSubFile::BaseName() const {
  return ExtractCompoundName(full_name_);
}

std::int32_t TSubFile::ReadBlock(void* buffer, std::int32_t count) {
  return container_file_->ReadBlock(buffer, count);
}

std::int32_t TSubFile::WriteBlock(const void*, std::int32_t) {
  throw EAbstractError();
}

std::int32_t TSubFile::Position() {
  // Container position 140 with offset 100 reads as position 40.
  return WrappingAdd(container_file_->Position(), -offset_);
}

void TSubFile::SeekTo(std::int32_t position) {
  container_file_->SeekTo(WrappingAdd(offset_, position));
}

void TSubFile::Close() {
  container_file_->Close();
}
