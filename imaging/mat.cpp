#include "imaging/mat.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/byte_order.h"
#include "platform/errors.h"

namespace {

// Header fields are signed 32-bit and unchecked: the record count may be anything, and the sum
// wraps as 32-bit arithmetic does. A position that wraps below zero is refused by the seek.
std::int32_t FirstImageOffset(std::int32_t record_count) {
  const std::uint32_t offset =
      static_cast<std::uint32_t>(TMAT::kHeaderSize) +
      static_cast<std::uint32_t>(TMAT::kRecordSize) * static_cast<std::uint32_t>(record_count);
  return static_cast<std::int32_t>(offset);
}

}  // namespace

TMAT::TMAT(std::unique_ptr<TFile> file) : file_(std::move(file)) {
  // Header bytes that a short file does not deliver stay zero.
  file_->ReadBlock(header_.data(), static_cast<std::int32_t>(header_.size()));
  if (std::memcmp(header_.data(), "MAT ", 4) != 0) throw Exception("Not a MAT file");

  if (GetLE32(header_.data() + 8) == 0) {
    colour_ = true;
    file_->ReadBlock(colour_record_.data(), static_cast<std::int32_t>(colour_record_.size()));
    info_.width = 64;
    info_.height = 64;
    colour_index_ = colour_record_[4];
    return;
  }

  file_->SeekTo(FirstImageOffset(GetLE32Signed(header_.data() + 12)));
  file_->ReadBlock(texture_header_.data(), static_cast<std::int32_t>(texture_header_.size()));
  info_.width = static_cast<std::uint16_t>(GetLE32(texture_header_.data()));
  info_.height = static_cast<std::uint16_t>(GetLE32(texture_header_.data() + 4));

  // A cut-short file still gives its picture, zero where the bytes are missing, but a header that
  // claims far more than the file holds would cost gigabytes of nothing.
  const std::int64_t needed = std::int64_t{info_.width} * info_.height;
  const std::int64_t available =
      std::max<std::int64_t>(0, std::int64_t{file_->Size()} - file_->Position());
  if (needed - available > kMaxMissingPixelBytes) {
    throw Exception("MAT file is cut short: a " + std::to_string(info_.width) + " x " +
                    std::to_string(info_.height) + " texture needs " + std::to_string(needed) +
                    " bytes, the file holds " + std::to_string(available));
  }
}

TMAT::~TMAT() {
  if (!file_) return;
  try {
    file_->Close();
  } catch (const Exception&) {
    // Nothing more can be done for a file that fails to close while the reader goes away.
  }
}

std::optional<std::uint8_t> TMAT::TransparentIndex() const {
  if (colour_ || (GetLE32(texture_header_.data() + 8) & 1) == 0) return std::nullopt;
  const std::uint32_t key = GetLE32(texture_header_.data() + 16);
  if (key > 0xFF) return std::nullopt;
  return static_cast<std::uint8_t>(key);
}

void TMAT::ReadRow(std::uint8_t* row) {
  if (colour_) {
    std::memset(row, colour_index_, info_.width);
    return;
  }
  const std::int32_t got = file_->ReadBlock(row, info_.width);
  if (got < info_.width) std::memset(row + std::max(got, 0), 0, info_.width - std::max(got, 0));
}
