/*
 * Writes into a TMemoryStream's byte vector and hands it over.
 */
#include "platform/memory_stream.h"

#include <cstring>
#include <utility>

void TMemoryStream::Write(const void* data, std::size_t count) {
  if (count == 0) return;
  // Writing past the end zero-fills any gap between the old size and the position.
  if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
  std::memcpy(bytes_.data() + position_, data, count);
  position_ += count;
}

std::vector<std::uint8_t> TMemoryStream::TakeBytes() {
  position_ = 0;
  return std::exchange(bytes_, {});
}
