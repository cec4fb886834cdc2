// TSubFile: a file stored inside a resource container, read as a window over the container file.
//
// Each TSubFile reads the container through a file of its own (over the container's shared read
// handle, the container file opened anew, or a memory file over a container held in memory), so
// any number of entries of one container can be open at once, each with its own position, and a
// TSubFile outlives the directory that made it.
// Reads are not limited to the entry: a read past the entry's end returns the container's bytes
// that follow it. Callers keep their reads within Size themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vfs/file.h"

class TSubFile final : public TFile {
 public:
  // Opens the container file on disk anew and stands at the entry's first byte.
  // An error opening the container file leaves the constructor unchanged.
  TSubFile(const std::string& container_path, const std::string& inner_name, std::int32_t offset,
           std::int32_t size);
  // The same over `container_file`, the container's own bytes freshly opened, named
  // `container_name`; the sub-file takes it over. A negative offset is refused by its seek.
  TSubFile(std::unique_ptr<TFile> container_file, const std::string& container_name,
           const std::string& inner_name, std::int32_t offset, std::int32_t size);

  std::string FullName() const override { return full_name_; }
  std::string BaseName() const override;
  std::int32_t ReadBlock(void* buffer, std::int32_t count) override;
  // Files inside containers cannot be written: always raises "Abstract Error".
  std::int32_t WriteBlock(const void* buffer, std::int32_t count) override;
  std::int32_t Size() override { return size_; }
  std::int32_t Position() override;
  void SeekTo(std::int32_t position) override;
  void Close() override;

 private:
  std::int32_t offset_;
  std::int32_t size_;
  std::unique_ptr<TFile> container_file_;
  std::string full_name_;
};
