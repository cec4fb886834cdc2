// What only a container file on disk has, on a memory-backed folder (/dev/shm where there is one):
// the kind told by the extension and the first bytes, OpenContainer's refusals, entries read
// through the disk file, compound names opened through the cache, a loose colormap read by its
// name, and the change watch, which makes a directory read again once its file was rewritten. The
// input's first byte picks the extension, the rest is the file. Each answer is checked against the
// bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/gob2_oracle.h"
#include "fuzz/scratch_file.h"
#include "imaging/colormap.h"
#include "platform/errors.h"
#include "testing/fixtures.h"
#include "vfs/container_cache.h"
#include "vfs/game_files.h"
#include "vfs/open_container.h"

namespace {

using fuzz::Expect;

struct Extension {
  const char* text;
  std::uint8_t kind;  // for a ".GOB", the kind when the magic is missing
};

constexpr Extension kExtensions[] = {
    {".gob", container_kind::kBadGob},   {".GOB", container_kind::kBadGob},
    {".Gob", container_kind::kBadGob},   {".goo", container_kind::kGoo},
    {".GOO", container_kind::kGoo},      {".wad", container_kind::kWad},
    {".Lab", container_kind::kLab},      {".LFD", container_kind::kLfd},
    {".mat", container_kind::kNone},     {"", container_kind::kNone},
    {".gob.bak", container_kind::kNone},
};

std::uint8_t ExpectedKind(const Extension& extension, std::span<const std::uint8_t> in) {
  if (extension.kind == container_kind::kBadGob && fuzz::HasGobMagic(in))
    return container_kind::kGob2;
  return extension.kind;
}

void CheckLooseColormap(TGameFiles& files, const std::string& path,
                        std::span<const std::uint8_t> in) {
  TPalette palette{};
  Expect(LoadColormapPalette(files, path, palette), "a loose file was refused as a colormap");
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::size_t at = kColormapPaletteOffset + i;
    Expect(palette[i] == (at < in.size() ? in[at] : 0), "palette byte of a loose colormap");
  }
}

// Rewrites the container with one entry of other bytes (a size of its own, so the watch sees the
// change whatever the clock) and checks that the directory is read again where it should be.
void CheckChangeWatch(TGameFiles& game_files, TContainerFile& container, const std::string& path,
                      std::span<const std::uint8_t> in) {
  const fixture::Bytes data(
      in.begin(), in.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(in.size(), 40)));
  fixture::Bytes next = fixture::Gob2({{"changed\\x.mat", data}});
  if (next.size() == in.size()) next.push_back(0);
  fuzz::WriteScratchFile(path, next);
  const bool had_entries = container.FileCount() > 0;
  const TFileInfo* old_first = had_entries ? &container.FileInfo(0) : nullptr;

  if (had_entries) {
    try {
      container.OpenFileByFI(*old_first);
      fuzz::Mismatch("an entry opened after its container changed");
    } catch (const Exception& error) {
      Expect(std::string(error.what()) == "File has be changed! reload.", "changed message");
    }
  }
  Expect(container.ChangeDir(""), "top level after the change");
  const auto& files = container.ListFiles();
  Expect(files.empty() && container.FileCount() == 1 && container.FileName(0) == "changed\\x.mat",
         "the directory was not read again");
  const fuzz::GobEntry entry{"changed\\x.mat", static_cast<std::int32_t>(16 + 136),
                             static_cast<std::int32_t>(data.size())};
  fuzz::OpenAndCheck([&] { return container.OpenFile("CHANGED\\X.MAT", false); }, next, entry,
                     path + ">CHANGED\\X.MAT");
  // The cached directory is read again too.
  fuzz::OpenAndCheck([&] { return game_files.OpenVirtualFile(path + ">changed\\x.mat"); }, next,
                     entry, path + ">changed\\x.mat");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Extension& extension = kExtensions[data[0] % std::size(kExtensions)];
  const std::span<const std::uint8_t> in(data + 1, size - 1);
  static const std::string folder_probe = fuzz::ScratchPath("probe");
  const std::string path = fuzz::ScratchPath(std::string("fuzz") + extension.text);
  fuzz::WriteScratchFile(path, in);
  TGameFiles files;

  const std::uint8_t kind = ExpectedKind(extension, in);
  Expect(ClassifyContainer(path) == kind, "kind");
  Expect(IsContainerFile(path) == (kind != container_kind::kNone), "is a container");
  Expect(ClassifyContainer(folder_probe + ".missing" + extension.text) == container_kind::kMissing,
         "kind of a missing file");
  CheckLooseColormap(files, path, in);

  std::unique_ptr<TContainerFile> container;
  std::string refusal;
  try {
    container = OpenContainer(path);
  } catch (const Exception& error) {
    refusal = error.what();
  }
  const bool readable =
      kind == container_kind::kGob2 || (kind == container_kind::kGoo && fuzz::HasGobMagic(in));
  if (!readable) {
    Expect(refusal == path + (kind == container_kind::kGoo ? " is not a GOB 2.0 file"
                                                           : " is not a container"),
           "refusal message");
    Expect(fixture::ErrorMessage([&] { files.OpenVirtualFile(path + ">x"); }) == refusal,
           "a compound name was refused otherwise");
    Expect(files.ContainerCache().Count() == 0, "a refused container was cached");
    return 0;
  }
  if (fuzz::DirectoryDamaged(in)) {
    Expect(!container && refusal.starts_with(path + " is damaged: its directory claims "),
           "a damaged directory was not refused");
    Expect(fixture::ErrorMessage([&] { files.OpenVirtualFile(path + ">x"); }) == refusal,
           "a compound name into a damaged container was refused otherwise");
    return 0;
  }
  if (!container) fuzz::Mismatch("a readable container was refused: " + refusal);

  const std::vector<fuzz::GobEntry> entries = fuzz::ExpectedEntries(in);
  fuzz::CheckDirectory(*container, entries);
  fuzz::CheckEntries(*container, in, entries, path);
  if (!entries.empty()) {
    // Through the front door: a compound name and the cache.
    const std::string name = path + ">" + entries.front().name;
    fuzz::OpenAndCheck([&] { return files.OpenVirtualFile(name); }, in, entries.front(), name);
    Expect(files.ContainerHasFile(path, entries.front().name),
           "the cached container lacks its first entry");
  }
  CheckChangeWatch(files, *container, path, in);
  return 0;
}
