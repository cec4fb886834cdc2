// TFile: the one input interface that every reader in the system reads through. A reader cannot
// tell a file on disk (TDiskFile) from a file inside a resource container (TSubFile) or bytes held
// in memory (TMemoryFile).
//
// Sizes and positions are signed 32-bit byte counts, as the game formats use them. An open file
// is owned by a std::unique_ptr; Close releases the handle and reports a failure, and destruction
// closes silently when Close was never called.
#pragma once

#include <cstdint>
#include <string>

class TFile {
 public:
  virtual ~TFile() = default;
  TFile() = default;
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  // The disk path or compound file name that the file was opened under.
  virtual std::string FullName() const = 0;
  // The name without folders and without the container.
  virtual std::string BaseName() const = 0;
  // Reads up to `count` bytes at the position and moves past them; returns the number read.
  // Reaching the end is not an error: the count is then smaller, 0 at the end.
  virtual std::int32_t ReadBlock(void* buffer, std::int32_t count) = 0;
  virtual std::int32_t WriteBlock(const void* buffer, std::int32_t count) = 0;
  virtual std::int32_t Size() = 0;
  virtual std::int32_t Position() = 0;
  // Sets the position, counted from the file's start. A position past the end is accepted.
  virtual void SeekTo(std::int32_t position) = 0;
  virtual void Close() = 0;
};
