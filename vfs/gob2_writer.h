// TGOB2Writer: a GOB 2.0 container (".gob", ".goo") made from named entries, as the games read it.
//
// Layout, all integers 32-bit little-endian: "GOB ", the version 0x14, the offset of the directory
// 0x0C; at 12 the entry count, then the entries, 136 bytes each: data offset, data size and the
// name in 128 bytes, ended by a zero byte and padded with zeros; then the data of every entry, in
// directory order, back to back. The entries keep the order in which they were added.
//
// What is refused, each refusal naming its entry, so that the games and every reader find each
// entry under its name and give back its bytes:
//   - an empty name, or one longer than the 127 bytes an entry holds;
//   - a byte outside printable ASCII: a control character (0x00 to 0x1F, 0x7F) or a byte from 0x80
//     up. The games' names are 8-bit text in the player's code page, and the bytes of a character
//     outside ASCII (UTF-8 here) would read as other characters there;
//   - folders separated by anything but "\": a "/" or a ":" (which the games read as the end of a
//     drive name), an empty part (a "\" at either end, or two together), a "." or ".." part;
//   - two names alike but for letter case (the games look names up without regard to it), and a
//     name that another name makes a folder of (mat beside mat\wall.mat);
//   - a container that ends past 2 GiB - 1: its offsets are signed 32-bit.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/errors.h"

// Why one entry cannot go into the container.
struct TGOB2Refusal {
  std::string name;
  std::string reason;
};

// A refused entry, or a file that could not be read into its entry; the message is
// name + ": " + reason.
class EGOB2EntryError : public Exception {
 public:
  explicit EGOB2EntryError(const TGOB2Refusal& refusal)
      : Exception(refusal.name + ": " + refusal.reason), refusal_(refusal) {}
  const std::string& Name() const { return refusal_.name; }
  const std::string& Reason() const { return refusal_.reason; }

 private:
  TGOB2Refusal refusal_;
};

class TGOB2Writer {
 public:
  static constexpr std::size_t kHeaderSize = 16;
  static constexpr std::size_t kEntrySize = 136;
  static constexpr std::size_t kLongestName = 127;
  static constexpr std::int64_t kLargestContainer = 0x7FFFFFFF;

  // An entry whose bytes are `bytes`; they must stay as they are until the container is written.
  void AddBytes(std::string name, std::span<const std::uint8_t> bytes);
  // An entry whose bytes are the file at `disk_path`, listed as `size` bytes long. The file is read
  // only when the container is written.
  void AddFile(std::string name, std::string disk_path, std::int64_t size);

  std::size_t Count() const { return entries_.size(); }
  // The size of the container these entries make.
  std::int64_t ContainerSize() const;

  // Every refusal (see above), in the entries' order; empty when the entries make a container.
  std::vector<TGOB2Refusal> Refusals() const;

  // The container's bytes. Raises EGOB2EntryError for the first refusal, and for a file that cannot
  // be read or whose size is no longer the size listed.
  std::vector<std::uint8_t> ContainerBytes() const;
  // Writes the container to `path` through TReplacementFile, never holding more than a piece of it
  // in memory: the old file at `path` stays as it was unless the whole container was written.
  // Refusals are raised before anything is created; the errors of ContainerBytes and those of the
  // output file (EInOutError: "Disk full", ...) leave `path` untouched.
  void WriteFile(const std::string& path) const;

 private:
  struct Entry {
    std::string name;
    std::int64_t size = 0;
    std::string disk_path;                // a file's bytes, when not empty
    std::span<const std::uint8_t> bytes;  // else these
  };

  // The header and the directory, every entry at its offset.
  std::vector<std::uint8_t> Directory() const;
  template <typename Sink>
  void WriteData(Sink& sink) const;

  std::vector<Entry> entries_;
};
