// A TFile over bytes in memory that records how it was used, for the readers' tests: a TMemoryFile
// named "memory.mat" that counts its reads and closes and notes its destruction. Close only counts,
// so a test may still look at a file that its reader has closed.
#pragma once

#include <memory>
#include <vector>

#include "vfs/file.h"
#include "vfs/memory_file.h"

struct MemoryFileLog {
  int reads = 0;
  int closes = 0;
  bool destroyed = false;
};

class MemoryFile final : public TFile {
 public:
  MemoryFile(std::vector<std::uint8_t> bytes, std::shared_ptr<MemoryFileLog> log)
      : file_("memory.mat", std::move(bytes)), log_(std::move(log)) {}
  ~MemoryFile() override { log_->destroyed = true; }

  std::string FullName() const override { return file_.FullName(); }
  std::string BaseName() const override { return file_.BaseName(); }
  std::int32_t ReadBlock(void* buffer, std::int32_t count) override {
    ++log_->reads;
    return file_.ReadBlock(buffer, count);
  }
  std::int32_t WriteBlock(const void* buffer, std::int32_t count) override {
    return file_.WriteBlock(buffer, count);
  }
  std::int32_t Size() override { return file_.Size(); }
  std::int32_t Position() override { return file_.Position(); }
  void SeekTo(std::int32_t position) override { file_.SeekTo(position); }
  void Close() override { ++log_->closes; }

 private:
  TMemoryFile file_;
  std::shared_ptr<MemoryFileLog> log_;
};
