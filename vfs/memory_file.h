// TMemoryFile: a file over bytes in memory, read exactly as a TDiskFile over the same bytes is:
// reads past the end deliver what is there, a seek past the end is accepted, a negative seek, a
// write and any use after Close raise the same input/output errors.
//
// The bytes are shared and never change: any number of memory files (the entries of a container
// held in memory, say) can read one buffer at once, each with its own position, and the buffer
// lives as long as the last of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vfs/file.h"

using TSharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

class TMemoryFile final : public TFile {
 public:
  // A file named `full_name` over bytes that others may read too, standing at its start.
  TMemoryFile(std::string full_name, TSharedBytes bytes);
  // A file named `full_name` over bytes of its own.
  TMemoryFile(std::string full_name, std::vector<std::uint8_t> bytes);

  std::string FullName() const override { return full_name_; }
  // The name after its last folder end, as a disk file's.
  std::string BaseName() const override;
  std::int32_t ReadBlock(void* buffer, std::int32_t count) override;
  // Always fails with I/O error 103: the file is open for reading only.
  std::int32_t WriteBlock(const void* buffer, std::int32_t count) override;
  // Bytes beyond 2 GiB are not reached: the size reads as 2 GiB - 1 then.
  std::int32_t Size() override;
  std::int32_t Position() override;
  void SeekTo(std::int32_t position) override;
  // Lets go of the bytes; every later use raises I/O error 103.
  void Close() override;

 private:
  void RequireOpen() const;

  std::string full_name_;
  TSharedBytes bytes_;
  std::int64_t position_ = 0;
};
