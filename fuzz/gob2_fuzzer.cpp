// A GOB 2.0 container held in memory through everything that reads it: the directory, the folder
// listings, ChangeDir, opening entries by name, by directory entry and by compound name through
// the cache, and reading them. Each answer is checked against the directory as the bytes lay it
// out; anything else (a crash, a sanitizer report, an exception of another kind) is a finding.
// Nothing touches the disk: gob2_path_fuzzer covers what only a file on disk has.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fuzz/gob2_oracle.h"
#include "platform/errors.h"
#include "vfs/container_cache.h"
#include "vfs/game_files.h"
#include "vfs/gob2_directory.h"

namespace {

// No file has this name, and none is ever looked for.
constexpr char kName[] = "fuzz.gob";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzz::Expect;
  const std::span<const std::uint8_t> in(data, size);
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(in.begin(), in.end());
  TGameFiles files;

  std::unique_ptr<TContainerFile> directory;
  try {
    directory = std::make_unique<TGOB2Directory>(kName, bytes);
  } catch (const Exception& error) {
    const std::string message = error.what();
    if (fuzz::DirectoryDamaged(in)) {
      Expect(message.starts_with(std::string(kName) + " is damaged: its directory claims "),
             "a damaged directory was refused otherwise");
      return 0;
    }
    Expect(!fuzz::HasGobMagic(in) && message == std::string(kName) + " is not a GOB 2.0 file",
           "a container was refused");
    return 0;
  }
  Expect(fuzz::HasGobMagic(in), "bytes without the magic were read as a container");
  Expect(!fuzz::DirectoryDamaged(in), "a damaged directory was read");
  // Held by the cache, so that compound names reach it too.
  TContainerFile& container = files.ContainerCache().Add(kName, std::move(directory));

  const std::vector<fuzz::GobEntry> entries = fuzz::ExpectedEntries(in);
  fuzz::CheckDirectory(container, entries);
  fuzz::CheckEntries(container, in, entries, kName);
  // Through the front door; an entry at a negative offset was refused above already.
  if (!entries.empty() && entries.front().offset >= 0) {
    const fuzz::GobEntry& entry = entries.front();
    const std::string name = std::string(kName) + ">" + entry.name;
    fuzz::OpenAndCheck([&] { return files.OpenVirtualFile(name); }, in, entry, name);
    Expect(files.ContainerHasFile(kName, entry.name), "the cached container lacks its first entry");
  }
  return 0;
}
