// TGOB2Directory: the directory of a GOB 2.0 container (".gob", ".goo").
//
// Layout, all integers little-endian: a 16-byte header ("GOB " at 0, two words the reader keeps
// but does not interpret, the signed entry count at 12), then the entries at 16 with no gap, 136
// bytes each: data offset (signed 32-bit), data size (signed 32-bit), and a 128-byte name cut at
// its first zero byte (all 128 characters when there is none), folders separated by "\".
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "vfs/container_file.h"

class TGOB2Directory final : public TContainerFile {
 public:
  static constexpr std::size_t kHeaderSize = 16;
  static constexpr std::size_t kEntrySize = 136;
  static constexpr std::size_t kNameSize = 128;

  // Reads the directory of the container file at `path`; its errors leave the constructor and no
  // object is made.
  explicit TGOB2Directory(const std::string& path);
  // Reads the directory of a container held in memory, named `name`; the same errors.
  TGOB2Directory(const std::string& name, TSharedBytes bytes);

  // Reads the directory again. Raises path + " is not a GOB 2.0 file" when the file does not begin
  // with "GOB ", and path + " is damaged: its directory claims N entries, the file can hold M" when
  // the file ends before the entries its count claims, before any entry is read (a damaged count
  // costs nothing in proportion to it); errors of the file layer pass through unchanged. A count
  // of 0 or less gives an empty directory; bytes of the header that a short file lacks read as 0.
  void Refresh() override;

  // The first 16 bytes of the container as last read (zeros where the file is shorter).
  const std::array<std::uint8_t, kHeaderSize>& Header() const { return header_; }

 private:
  std::array<std::uint8_t, kHeaderSize> header_{};
};
