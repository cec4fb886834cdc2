// A GOB 2.0 container from a file on disk through everything that reads it: the kind test,
// the directory, the folder listings, ChangeDir, opening entries by name, by directory entry and
// by compound name, and reading them. Each answer is checked against the directory as the bytes
// lay it out; anything else (a crash, a sanitizer report, an exception of another kind) is a
// finding.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/scratch_file.h"
#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "vfs/container_cache.h"
#include "vfs/open_container.h"
#include "vfs/virtual_file.h"

namespace {

// Bounds on the work of one input, so that a large directory stays quick to fuzz.
constexpr std::size_t kFoldersVisited = 48;
constexpr std::size_t kEntriesOpened = 24;
constexpr std::int32_t kBytesRead = 300;

[[noreturn]] void Mismatch(const std::string& what) {
  std::fprintf(stderr, "gob2_fuzzer: %s\n", what.c_str());
  std::abort();
}

void Expect(bool condition, const char* what) {
  if (!condition) Mismatch(what);
}

std::uint8_t ByteAt(std::span<const std::uint8_t> in, std::int64_t at) {
  return at >= 0 && at < static_cast<std::int64_t>(in.size()) ? in[static_cast<std::size_t>(at)]
                                                              : 0;
}

std::int32_t Le32At(std::span<const std::uint8_t> in, std::int64_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | ByteAt(in, at + i);
  return static_cast<std::int32_t>(v);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return UpperAscii(a) == UpperAscii(b);
}

struct Entry {
  std::string name;
  std::int32_t offset;
  std::int32_t size;
};

// The directory as the layout defines it: complete 136-byte records only.
std::vector<Entry> ExpectedEntries(std::span<const std::uint8_t> in) {
  std::vector<Entry> entries;
  const std::int32_t count = Le32At(in, 12);
  if (count <= 0 || in.size() < 16) return entries;
  const std::size_t complete =
      std::min<std::size_t>(static_cast<std::size_t>(count), (in.size() - 16) / 136);
  for (std::size_t i = 0; i < complete; ++i) {
    const std::size_t at = 16 + 136 * i;
    const char* name = reinterpret_cast<const char*>(in.data() + at + 8);
    entries.push_back({std::string(name, strnlen(name, 128)), Le32At(in, at), Le32At(in, at + 4)});
  }
  return entries;
}

std::string FolderOf(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && name[end - 1] != '\\' && name[end - 1] != ':') --end;
  std::string folder(name.substr(0, end));
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

std::vector<std::string> ExpectedFolders(const std::vector<Entry>& entries) {
  std::vector<std::string> folders;
  for (const Entry& entry : entries) {
    const std::string folder = FolderOf(entry.name);
    if (folder.empty()) continue;
    if (std::none_of(folders.begin(), folders.end(),
                     [&](const std::string& f) { return SameIgnoringCase(f, folder); })) {
      folders.push_back(folder);
    }
  }
  return folders;
}

// The names directly in `folder` ("" for the top level), relative to it.
std::vector<std::string> DirectlyIn(const std::vector<std::string>& names,
                                    const std::string& folder) {
  const std::string prefix = folder.empty() ? std::string() : folder + '\\';
  std::vector<std::string> out;
  for (const std::string& name : names) {
    if (name.size() < prefix.size() || !SameIgnoringCase(name.substr(0, prefix.size()), prefix))
      continue;
    const std::string rest = name.substr(prefix.size());
    if (rest.find('\\') == std::string::npos) out.push_back(rest);
  }
  return out;
}

// Reads from an opened entry and compares with the container's bytes at the entry's offset.
void CheckEntryBytes(TFile& file, std::span<const std::uint8_t> in, const Entry& entry) {
  Expect(file.Size() == entry.size, "entry size");
  Expect(file.Position() == 0, "a new entry stands at its start");
  const std::int32_t want = std::clamp(entry.size, 0, kBytesRead) + 8;  // a little past the end too
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(want));
  const std::int32_t got = file.ReadBlock(buffer.data(), want);
  const std::int64_t left =
      std::max<std::int64_t>(0, static_cast<std::int64_t>(in.size()) - entry.offset);
  Expect(got == std::min<std::int64_t>(want, left), "count read");
  Expect(file.Position() == got, "position after reading");
  for (std::int32_t i = 0; i < got; ++i) {
    Expect(buffer[static_cast<std::size_t>(i)] == ByteAt(in, std::int64_t{entry.offset} + i),
           "entry bytes");
  }
  // Back to the entry's last byte and once more.
  const std::int32_t last = std::max(0, std::clamp(entry.size, 0, kBytesRead) - 1);
  if (std::int64_t{entry.offset} + last > INT32_MAX) {
    // The container position wraps below zero, which the seek refuses.
    try {
      file.SeekTo(last);
      Mismatch("a seek past 2 GiB was accepted");
    } catch (const EInOutError&) {
    }
    return;
  }
  file.SeekTo(last);
  std::uint8_t byte = 0;
  const std::int32_t one = file.ReadBlock(&byte, 1);
  Expect(one == (std::int64_t{entry.offset} + last < static_cast<std::int64_t>(in.size()) ? 1 : 0),
         "re-read count");
  if (one == 1) Expect(byte == ByteAt(in, std::int64_t{entry.offset} + last), "re-read byte");
  try {
    file.WriteBlock(&byte, 1);
    Mismatch("an entry was written");
  } catch (const EAbstractError&) {
  }
}

// Opening an entry fails only where the entry's offset is negative: the seek refuses it.
template <typename Open>
void OpenAndCheck(Open open, std::span<const std::uint8_t> in, const Entry& entry,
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::ScratchPath("fuzz.gob");
  const std::span<const std::uint8_t> in(data, size);
  fuzz::WriteScratchFile(path, in);
  ContainerCache().Clear();

  const bool gob = size >= 4 && std::memcmp(data, "GOB ", 4) == 0;
  Expect(ClassifyContainer(path) == (gob ? container_kind::kGob2 : container_kind::kBadGob),
         "kind");
  std::unique_ptr<TContainerFile> container;
  try {
    container = OpenContainer(path);
  } catch (const Exception& error) {
    Expect(!gob && error.what() == path + " is not a container", "a container was refused");
    return 0;
  }
  Expect(gob, "a file without the magic opened");

  const std::vector<Entry> entries = ExpectedEntries(in);
  Expect(container->FileCount() == entries.size(), "entry count");
  std::vector<std::string> names;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Expect(container->FileName(i) == entries[i].name, "entry name");
    Expect(container->FileInfo(i).Offset() == entries[i].offset, "entry offset");
    Expect(container->FileInfo(i).Size() == entries[i].size, "entry size");
    names.push_back(entries[i].name);
  }
  const std::vector<std::string> folders = ExpectedFolders(entries);
  Expect(container->FolderCount() == folders.size(), "folder count");

  // Every folder of the folder list, and the top level: its files and subfolders.
  std::vector<std::string> visit = {""};
  for (std::size_t i = 0; i < folders.size() && visit.size() < kFoldersVisited; ++i)
    visit.push_back(folders[i]);
  for (const std::string& folder : visit) {
    Expect(container->ChangeDir(folder), "a folder of the list was refused");
    Expect(container->CurrentDir() == folder, "current folder");
    const auto& files = container->ListFiles();
    const std::vector<std::string> want_files = DirectlyIn(names, folder);
    Expect(files.size() == want_files.size(), "number of files listed");
    for (std::size_t i = 0; i < files.size(); ++i) {
      Expect(files[i].name == want_files[i], "file listed");
      // A listed entry is one of the directory's own.
      bool own = false;
      for (std::size_t k = 0; k < entries.size() && !own; ++k)
        own = &container->FileInfo(k) == files[i].info;
      Expect(own, "listed entry");
    }
    const auto& dirs = container->ListDirs();
    Expect(dirs == DirectlyIn(folders, folder), "folders listed");
  }
  // A folder that the list lacks is refused and the current folder stays.
  const std::string absent = visit.back() + "\\?absent";
  const bool known = std::any_of(folders.begin(), folders.end(),
                                 [&](const std::string& f) { return SameIgnoringCase(f, absent); });
  if (!known) {
    Expect(!container->ChangeDir(absent), "an unknown folder was entered");
    Expect(container->CurrentDir() == visit.back(), "a refused folder moved the current folder");
  }
  Expect(container->ChangeDir(""), "top level");

  for (std::size_t i = 0; i < entries.size() && i < kEntriesOpened; ++i) {
    const Entry& entry = entries[i];
    OpenAndCheck([&] { return container->OpenFileByFI(container->FileInfo(i)); }, in, entry,
                 path + ">" + entry.name);
    // By name, in other letters: the first entry with that name answers.
    const std::string upper = UpperAscii(entry.name);
    const Entry& first = *std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
      return SameIgnoringCase(e.name, entry.name);
    });
    OpenAndCheck([&] { return container->OpenFile(upper, false); }, in, first, path + ">" + upper);
    try {
      container->OpenFile(entry.name, true);
      Mismatch("an entry was opened for writing");
    } catch (const Exception& error) {
      Expect(error.what() == "Cannot write file inside container: " + entry.name,
             "writing message");
    }
  }
  if (!entries.empty()) {
    // Through the front door: a compound name and the cache.
    const Entry& entry = entries.front();
    OpenAndCheck([&] { return OpenVirtualFile(path + ">" + entry.name); }, in, entry,
                 path + ">" + entry.name);
    Expect(ContainerHasFile(path, entry.name), "the cached container lacks its first entry");
  }
  const std::string missing = "?missing\\" + std::to_string(size);
  if (std::none_of(names.begin(), names.end(),
                   [&](const std::string& n) { return SameIgnoringCase(n, missing); })) {
    try {
      container->OpenFile(missing, false);
      Mismatch("a missing entry opened");
    } catch (const Exception& error) {
      Expect(error.what() == "File not found: " + missing, "missing entry message");
    }
  }
  const TFileInfo stranger(0, 0);
  try {
    container->OpenFileByFI(stranger);
    Mismatch("an entry of no directory opened");
  } catch (const Exception& error) {
    Expect(std::string(error.what()) == "OpenFileByFI: Cannot find file", "stranger message");
  }
  ContainerCache().Clear();
  return 0;
}
