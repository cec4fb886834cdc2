#include "fuzz/gob2_oracle.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace fuzz {

namespace {

// Bounds on the work of one input, so that a large directory stays quick to fuzz: an input checks
// a window of its folders and entries, and where the window starts goes with the bytes, so that
// across a run every position is checked.
constexpr std::size_t kFoldersVisited = 8;
constexpr std::size_t kEntriesOpened = 8;
constexpr std::int32_t kBytesRead = 300;

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

std::string FolderOf(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && name[end - 1] != '\\' && name[end - 1] != ':') --end;
  std::string folder(name.substr(0, end));
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

// Adds `folder` after the folders it lies in that the list lacks: each up to a "\" of its name,
// doubled separators passed over.
void AddFolder(std::vector<std::string>& folders, std::string_view folder) {
  if (std::any_of(folders.begin(), folders.end(),
                  [&](const std::string& f) { return SameIgnoringCase(f, folder); })) {
    return;
  }
  std::size_t cut = folder.rfind('\\');
  while (cut != std::string_view::npos && cut > 0 && folder[cut - 1] == '\\') --cut;
  if (cut != std::string_view::npos && cut > 0) AddFolder(folders, folder.substr(0, cut));
  folders.emplace_back(folder);
}

// Every folder on the way to an entry, each before the folders in it.
std::vector<std::string> ExpectedFolders(const std::vector<GobEntry>& entries) {
  std::vector<std::string> folders;
  for (const GobEntry& entry : entries) {
    const std::string folder = FolderOf(entry.name);
    if (!folder.empty()) AddFolder(folders, folder);
  }
  return folders;
}

// The names directly in `folder` ("" for the top level), relative to it.
template <typename Names>
std::vector<std::string_view> DirectlyIn(const Names& names, const std::string& folder) {
  const std::string prefix = folder.empty() ? std::string() : folder + '\\';
  std::vector<std::string_view> out;
  for (const std::string_view name : names) {
    if (name.size() < prefix.size() || !SameIgnoringCase(name.substr(0, prefix.size()), prefix))
      continue;
    const std::string_view rest = name.substr(prefix.size());
    if (rest.find('\\') == std::string_view::npos) out.push_back(rest);
  }
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

// Every refusal is an exception, and an exception costs the sanitizers' bookkeeping of stack
// frames more than all the rest of a run: an input checks one refusal at most, chosen by its size.
// Inputs of even size check the refusal of an entry at a negative offset (when there is one), one
// in four one of the refusals below, the rest none.
bool ChecksNegativeOffsets(std::span<const std::uint8_t> in) {
  return in.size() % 2 == 0;
}

void CheckRefusals(TContainerFile& container, std::span<const std::uint8_t> in,
                   const std::vector<GobEntry>& entries) {
  if (in.size() % 4 != 1) return;
  const std::string missing = "?missing\\" + std::to_string(in.size());
  switch (in.size() / 4 % 4) {
    case 0:
      if (entries.empty()) break;
      try {
        container.OpenFile(entries.front().name, true);
        Mismatch("an entry was opened for writing");
      } catch (const Exception& error) {
        Expect(error.what() == "Cannot write file inside container: " + entries.front().name,
               "writing message");
      }
      break;
    case 1:
      if (entries.empty() || entries.front().offset < 0) break;
      try {
        const std::uint8_t byte = 0;
        container.OpenFileByFI(container.FileInfo(0))->WriteBlock(&byte, 1);
        Mismatch("an entry was written");
      } catch (const EAbstractError&) {
      }
      break;
    case 2:
      if (std::any_of(entries.begin(), entries.end(),
                      [&](const GobEntry& e) { return SameIgnoringCase(e.name, missing); })) {
        break;
      }
      try {
        container.OpenFile(missing, false);
        Mismatch("a missing entry opened");
      } catch (const Exception& error) {
        Expect(error.what() == "File not found: " + missing, "missing entry message");
      }
      break;
    default:
      try {
        container.OpenFileByFI(TFileInfo(0, 0));
        Mismatch("an entry of no directory opened");
      } catch (const Exception& error) {
        Expect(std::string(error.what()) == "OpenFileByFI: Cannot find file", "stranger message");
      }
  }
}

}  // namespace

void Mismatch(const std::string& what) {
  std::fprintf(stderr, "gob2 oracle: %s\n", what.c_str());
  std::abort();
}

std::uint8_t ByteAt(std::span<const std::uint8_t> in, std::int64_t at) {
  return at >= 0 && at < static_cast<std::int64_t>(in.size()) ? in[static_cast<std::size_t>(at)]
                                                              : 0;
}

std::uint32_t Le32At(std::span<const std::uint8_t> in, std::int64_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | ByteAt(in, at + i);
  return v;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Upper(x) == Upper(y); });
}

bool HasGobMagic(std::span<const std::uint8_t> in) {
  return in.size() >= 4 && std::memcmp(in.data(), "GOB ", 4) == 0;
}

bool DirectoryDamaged(std::span<const std::uint8_t> in) {
  const auto count = static_cast<std::int32_t>(Le32At(in, 12));
  return HasGobMagic(in) && count > 0 &&
         static_cast<std::int64_t>(in.size()) < 16 + std::int64_t{136} * count;
}

std::vector<GobEntry> ExpectedEntries(std::span<const std::uint8_t> in) {
  std::vector<GobEntry> entries;
  const auto count = static_cast<std::int32_t>(Le32At(in, 12));
  if (count <= 0 || in.size() < 16) return entries;
  const std::size_t complete =
      std::min<std::size_t>(static_cast<std::size_t>(count), (in.size() - 16) / 136);
  for (std::size_t i = 0; i < complete; ++i) {
    const std::size_t at = 16 + 136 * i;
    const char* name = reinterpret_cast<const char*>(in.data() + at + 8);
    entries.push_back({std::string(name, strnlen(name, 128)),
                       static_cast<std::int32_t>(Le32At(in, at)),
                       static_cast<std::int32_t>(Le32At(in, at + 4))});
  }
  return entries;
}

void CheckDirectory(TContainerFile& container, const std::vector<GobEntry>& entries) {
  Expect(container.FileCount() == entries.size(), "entry count");
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Expect(container.FileName(i) == entries[i].name, "entry name");
    Expect(container.FileInfo(i).Offset() == entries[i].offset, "entry offset");
    Expect(container.FileInfo(i).Size() == entries[i].size, "entry size");
    names.push_back(entries[i].name);
  }
  const std::vector<std::string> folders = ExpectedFolders(entries);
  Expect(container.FolderCount() == folders.size(), "folder count");

  // The top level and a window of the folder list: their files and subfolders.
  std::vector<std::string> visit = {""};
  const std::size_t first_folder =
      folders.empty() ? 0 : static_cast<std::uint32_t>(entries.back().size) % folders.size();
  for (std::size_t i = 0; i < folders.size() && visit.size() < kFoldersVisited; ++i)
    visit.push_back(folders[(first_folder + i) % folders.size()]);
  for (const std::string& folder : visit) {
    Expect(container.ChangeDir(folder), "a folder of the list was refused");
    Expect(container.CurrentDir() == folder, "current folder");
    const auto& files = container.ListFiles();
    const std::vector<std::string_view> want_files = DirectlyIn(names, folder);
    Expect(files.size() == want_files.size(), "number of files listed");
    // Listed entries are the directory's own, in its order.
    std::size_t k = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
      Expect(files[i].name == want_files[i], "file listed");
      while (k < entries.size() && &container.FileInfo(k) != files[i].info) ++k;
      Expect(k < entries.size(), "listed entry");
      ++k;
    }
    const auto& dirs = container.ListDirs();
    const std::vector<std::string_view> want_dirs = DirectlyIn(folders, folder);
    Expect(std::equal(dirs.begin(), dirs.end(), want_dirs.begin(), want_dirs.end()),
           "folders listed");
  }
  // A folder that the list lacks is refused and the current folder stays.
  const std::string absent = visit.back() + "\\?absent";
  const bool known = std::any_of(folders.begin(), folders.end(),
                                 [&](const std::string& f) { return SameIgnoringCase(f, absent); });
  if (!known) {
    Expect(!container.ChangeDir(absent), "an unknown folder was entered");
    Expect(container.CurrentDir() == visit.back(), "a refused folder moved the current folder");
  }
  Expect(container.ChangeDir(""), "top level");
}

void CheckEntryBytes(TFile& file, std::span<const std::uint8_t> in, const GobEntry& entry) {
  Expect(file.Size() == entry.size, "entry size");
  Expect(file.Position() == 0, "a new entry stands at its start");
  const std::int32_t want = std::clamp(entry.size, 0, kBytesRead) + 8;  // a little past the end too
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(want));
  const std::int32_t got = file.ReadBlock(buffer.data(), want);
  const std::int64_t left =
      std::max<std::int64_t>(0, static_cast<std::int64_t>(in.size()) - entry.offset);
  Expect(got == std::min<std::int64_t>(want, left), "count read");
  Expect(file.Position() == got, "position after reading");
  // The count is what lies between the offset and the container's end, so those are the bytes.
  Expect(got == 0 || std::memcmp(buffer.data(), in.data() + entry.offset,
                                 static_cast<std::size_t>(got)) == 0,
         "entry bytes");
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
}

void CheckEntries(TContainerFile& container, std::span<const std::uint8_t> in,
                  const std::vector<GobEntry>& entries, const std::string& container_name) {
  // An entry at a negative offset is refused by an exception: the first refusal is checked, later
  // ones would check the same again.
  bool refusal_seen = !ChecksNegativeOffsets(in);
  const auto worth_opening = [&](const GobEntry& entry) {
    if (entry.offset >= 0) return true;
    return !std::exchange(refusal_seen, true);
  };
  const std::size_t first_entry = entries.empty() ? 0 : in.size() % entries.size();
  for (std::size_t n = 0; n < entries.size() && n < kEntriesOpened; ++n) {
    const std::size_t i = (first_entry + n) % entries.size();
    const GobEntry& entry = entries[i];
    if (worth_opening(entry)) {
      OpenAndCheck([&] { return container.OpenFileByFI(container.FileInfo(i)); }, in, entry,
                   container_name + ">" + entry.name);
    }
    // By name, in other letters: the first entry with that name answers.
    const GobEntry& first = *std::find_if(entries.begin(), entries.end(), [&](const GobEntry& e) {
      return SameIgnoringCase(e.name, entry.name);
    });
    if (worth_opening(first)) {
      const std::string upper = UpperCase(entry.name);
      OpenAndCheck([&] { return container.OpenFile(upper, false); }, in, first,
                   container_name + ">" + upper);
    }
  }
  CheckRefusals(container, in, entries);
}

}  // namespace fuzz
