// A TFile over bytes in memory that records how it was used, for the readers' tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/errors.h"
#include "vfs/file.h"

struct MemoryFileLog {
  int reads = 0;
  int closes = 0;
  bool destroyed = false;
};

class MemoryFile final : public TFile {
 public:
  MemoryFile(std::vector<std::uint8_t> bytes, std::shared_ptr<MemoryFileLog> log)
      : bytes_(std::move(bytes)), log_(std::move(log)) {}
  ~MemoryFile() override { log_->destroyed = true; }

  std::string FullName() const override { return "memory.mat"; }
  std::string BaseName() const override { return "memory.mat"; }
  std::int32_t ReadBlock(void* buffer, std::int32_t count) override {
    ++log_->reads;
    const auto size = static_cast<std::int64_t>(bytes_.size());
    const auto n = static_cast<std::int32_t>(std::clamp<std::int64_t>(size - position_, 0, count));
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
  }
  std::int32_t WriteBlock(const void*, std::int32_t) override { throw EInOutError(103); }
  std::int32_t Size() override { return static_cast<std::int32_t>(bytes_.size()); }
  std::int32_t Position() override { return static_cast<std::int32_t>(position_); }
  void SeekTo(std::int32_t position) override {
    if (position < 0) throw EInOutError(22);
    position_ = position;
  }
  void Close() override { ++log_->closes; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
  std::shared_ptr<MemoryFileLog> log_;
};
