// What a GOB 2.0 container's bytes say, worked out from the bytes alone, and the checks of a
// directory object against it, shared by the fuzzers that read containers from memory and from
// disk. A disagreement aborts with a message naming it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "vfs/container_file.h"

namespace fuzz {

[[noreturn]] void Mismatch(const std::string& what);
inline void Expect(bool condition, const char* what) {
  if (!condition) Mismatch(what);
}

std::uint8_t ByteAt(std::span<const std::uint8_t> in, std::int64_t at);
std::uint32_t Le32At(std::span<const std::uint8_t> in, std::int64_t at);
bool SameIgnoringCase(std::string_view a, std::string_view b);

struct GobEntry {
  std::string name;
  std::int32_t offset;
  std::int32_t size;
};

// Whether the bytes begin with the magic "GOB ".
bool HasGobMagic(std::span<const std::uint8_t> in);
// Whether the directory claims more entries than the bytes can hold: the container is refused as
// damaged.
bool DirectoryDamaged(std::span<const std::uint8_t> in);
// The directory as the layout defines it, of a container that is not damaged.
std::vector<GobEntry> ExpectedEntries(std::span<const std::uint8_t> in);

// Checks the directory, the folder list, the listings of the top level and of a few folders
// (which ones goes with the bytes), and ChangeDir, against `entries`, the ExpectedEntries of the
// bytes; leaves the top level current.
void CheckDirectory(TContainerFile& container, const std::vector<GobEntry>& entries);

// Opens a few entries (which ones goes with the bytes) by directory entry and by name in other
// letters, and checks their names, sizes and bytes (a little past their end too); checks the
// refusals of writing, of a missing name and of an entry of no directory. Entries are named
// `container_name` + ">" + name.
void CheckEntries(TContainerFile& container, std::span<const std::uint8_t> in,
                  const std::vector<GobEntry>& entries, const std::string& container_name);

// Opens `open()`, an entry that the bytes describe as `entry`, and checks its name and bytes.
// Opening fails only where the entry's offset is negative: the seek refuses it.
template <typename Open>
void OpenAndCheck(Open open, std::span<const std::uint8_t> in, const GobEntry& entry,
                  const std::string& full_name);

// The checks of an opened entry, for OpenAndCheck.
void CheckEntryBytes(TFile& file, std::span<const std::uint8_t> in, const GobEntry& entry);

template <typename Open>
void OpenAndCheck(Open open, std::span<const std::uint8_t> in, const GobEntry& entry,
                  const std::string& full_name) {
  std::unique_ptr<TFile> file;
  try {
    file = open();
  } catch (const EInOutError&) {
    Expect(entry.offset < 0, "an entry at a valid offset failed to open");
    return;
  }
  Expect(entry.offset >= 0, "an entry at a negative offset opened");
  Expect(file->FullName() == full_name, "entry's full name");
  CheckEntryBytes(*file, in, entry);
  file->Close();
}

}  // namespace fuzz
