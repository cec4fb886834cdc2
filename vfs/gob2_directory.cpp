#include "vfs/gob2_directory.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/byte_order.h"
#include "platform/errors.h"

namespace {

// Entries are read in pieces of this many, so the buffer stays small whatever the count says.
constexpr std::size_t kEntriesPerRead = 7710;  // about 1 MiB

std::string Entries(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

bool HasGobMagic(const std::uint8_t* header) {
  // The magic is the text up to the first zero byte among the four, so "GOB\0" is not "GOB ".
  return std::memcmp(header, "GOB ", 4) == 0;
}

}  // namespace

TGOB2Directory::TGOB2Directory(const std::string& path) : TContainerFile(path) {
  Refresh();
}

TGOB2Directory::TGOB2Directory(const std::string& name, TSharedBytes bytes)
    : TContainerFile(name, std::move(bytes)) {
  Refresh();
}

void TGOB2Directory::Refresh() {
  ClearFiles();
  std::unique_ptr<TFile> file = ReopenContainerBytes();  // closed silently if anything fails

  // A short file leaves zeros, never the bytes of an earlier read, in the header.
  header_.fill(0);
  file->ReadBlock(header_.data(), static_cast<std::int32_t>(kHeaderSize));
  if (!HasGobMagic(header_.data())) throw Exception(FullName() + " is not a GOB 2.0 file");

  const std::int32_t count = GetLE32Signed(header_.data() + 12);
  if (count > 0) {
    const std::int64_t room =
        std::max<std::int64_t>(0, std::int64_t{file->Size()} - std::int64_t{kHeaderSize});
    const auto wanted = static_cast<std::size_t>(count);
    const std::size_t present = std::min(wanted, static_cast<std::size_t>(room) / kEntrySize);
    // Where the entries the count claims would lie there are other bytes, or none: whatever the
    // directory shows would be garbage (names of control characters, sizes of nothing).
    if (present < wanted) {
      throw Exception(FullName() + " is damaged: its directory claims " + Entries(wanted) +
                      ", the file can hold " + std::to_string(present));
    }
    ReserveFiles(present);

    // As large as the directory, at most a piece.
    const std::size_t per_read = std::min(present, kEntriesPerRead);
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(per_read * kEntrySize);
    std::size_t done = 0;
    while (done < wanted) {
      const std::size_t asked = std::min(wanted - done, per_read);
      const auto bytes = static_cast<std::size_t>(
          file->ReadBlock(buffer.get(), static_cast<std::int32_t>(asked * kEntrySize)));
      const std::size_t got = bytes / kEntrySize;
      for (std::size_t i = 0; i < got; ++i) {
        const std::uint8_t* entry = buffer.get() + i * kEntrySize;
        const char* name = reinterpret_cast<const char*>(entry + 8);
        const void* zero = std::memchr(name, 0, kNameSize);
        const std::size_t length =
            zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - name) : kNameSize;
        AddFile(std::string_view(name, length),
                TFileInfo(GetLE32Signed(entry + 4), GetLE32Signed(entry)));
      }
      done += got;
      // The file shrank since its size was asked: the entries read are what there is.
      if (got < asked) break;
    }
  }
  file->Close();
}
