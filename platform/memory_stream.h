// A growable block of bytes with a position, as the bitmap code writes its file image into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TMemoryStream {
 public:
  // Writes at the position, growing the stream (with zero bytes) as needed, and moves past the
  // data.
  void Write(const void* data, std::size_t count);

  std::size_t Position() const { return position_; }
  void SetPosition(std::size_t position) { position_ = position; }
  std::size_t Size() const { return bytes_.size(); }

  // Sets the size at once, so that later writes inside it do not grow the stream piece by piece.
  void SetSize(std::size_t size) { bytes_.resize(size); }

  const std::uint8_t* Data() const { return bytes_.data(); }
  // The bytes in place, for a writer that fills a part of the stream it has sized already.
  std::uint8_t* MutableData() { return bytes_.data(); }

  // Hands the bytes over and leaves the stream empty.
  std::vector<std::uint8_t> TakeBytes();

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};
