// A tree of files made from the input, packed in memory by TGOB2Writer and read back through the
// container reader. The input is a run of files: a byte that gives the length of the file's
// contents, its name up to a line end ("\" between folders), then the contents.
//
// The oracle judges each name on its own (lower-cased, where the writer upper-cases): which
// entries must be refused, by name. A tree without a refusal must come back whole: the layout as
// the bytes say it (fuzz::ExpectedEntries), every name in order, every entry's bytes through the
// directory, and every name found again in other letters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/gob2_oracle.h"
#include "platform/errors.h"
#include "vfs/gob2_directory.h"
#include "vfs/gob2_writer.h"

namespace {

using fuzz::Expect;

struct TreeFile {
  std::string name;
  std::span<const std::uint8_t> bytes;
};

std::vector<TreeFile> TreeOf(std::span<const std::uint8_t> in) {
  std::vector<TreeFile> files;
  std::size_t at = 0;
  while (at < in.size()) {
    const std::size_t length = in[at++];
    std::string name;
    while (at < in.size() && in[at] != '\n') name += static_cast<char>(in[at++]);
    if (at < in.size()) ++at;  // the line end
    const std::size_t taken = std::min(length, in.size() - at);
    files.push_back({std::move(name), in.subspan(at, taken)});
    at += taken;
  }
  return files;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// Whether a name can be an entry's by itself: 1 to 127 printable ASCII bytes, neither "/" nor
// ":", parts between "\" neither empty nor "." nor "..".
bool NameFits(const std::string& name) {
  if (name.empty() || name.size() > 127) return false;
  std::string part;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '\\') {
      if (part.empty() || part == "." || part == "..") return false;
      part.clear();
      continue;
    }
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c > 0x7E || c == '/' || c == ':') return false;
    part += name[i];
  }
  return true;
}

// The names that must be refused, in any order.
std::multiset<std::string> ExpectedRefusals(const std::vector<TreeFile>& files) {
  std::multiset<std::string> refused;
  std::set<std::string> seen, folders;
  std::vector<const TreeFile*> kept;
  for (const TreeFile& file : files) {
    if (!NameFits(file.name) || !seen.insert(Lower(file.name)).second) {
      refused.insert(file.name);
      continue;
    }
    kept.push_back(&file);
    const std::string lower = Lower(file.name);
    for (std::size_t i = 0; i < lower.size(); ++i) {
      if (lower[i] == '\\') folders.insert(lower.substr(0, i));
    }
  }
  for (const TreeFile* file : kept) {
    if (folders.count(Lower(file->name))) refused.insert(file->name);
  }
  return refused;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> in(data, size);
  const std::vector<TreeFile> files = TreeOf(in);
  TGOB2Writer writer;
  for (const TreeFile& file : files) writer.AddBytes(file.name, file.bytes);

  const std::multiset<std::string> expected = ExpectedRefusals(files);
  const std::vector<TGOB2Refusal> refusals = writer.Refusals();
  std::multiset<std::string> refused;
  for (const TGOB2Refusal& refusal : refusals) {
    Expect(!refusal.reason.empty(), "a refusal without a reason");
    refused.insert(refusal.name);
  }
  Expect(refused == expected, "the entries refused");

  std::int64_t data_size = 0;
  for (const TreeFile& file : files) data_size += static_cast<std::int64_t>(file.bytes.size());
  Expect(writer.ContainerSize() == static_cast<std::int64_t>(16 + 136 * files.size()) + data_size,
         "the container's size");

  if (!refusals.empty()) {
    // An exception costs the sanitizers more than the rest of a run: one input in four.
    if (size % 4 == 0) {
      try {
        writer.ContainerBytes();
        Expect(false, "a refused tree was packed");
      } catch (const EGOB2EntryError& error) {
        // A name may hold a zero byte, which what() would cut short.
        Expect(error.Name() == refusals.front().name && error.Reason() == refusals.front().reason,
               "the error is not the first refusal");
      }
    }
    return 0;
  }

  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(writer.ContainerBytes());
  const std::span<const std::uint8_t> container(*bytes);
  Expect(static_cast<std::int64_t>(container.size()) == writer.ContainerSize(), "the bytes' count");
  Expect(fuzz::HasGobMagic(container) && fuzz::Le32At(container, 4) == 0x14 &&
             fuzz::Le32At(container, 8) == 0x0C && fuzz::Le32At(container, 12) == files.size(),
         "the header");

  const std::vector<fuzz::GobEntry> layout = fuzz::ExpectedEntries(container);
  Expect(layout.size() == files.size(), "the layout's entry count");
  std::int64_t offset = static_cast<std::int64_t>(16 + 136 * files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    Expect(layout[i].name == files[i].name, "a name in the layout");
    Expect(layout[i].offset == offset, "an entry's offset");
    Expect(layout[i].size == static_cast<std::int32_t>(files[i].bytes.size()), "an entry's size");
    Expect(std::equal(files[i].bytes.begin(), files[i].bytes.end(), container.begin() + offset),
           "an entry's bytes in the layout");
    offset += layout[i].size;
  }

  TGOB2Directory directory("fuzz.gob", bytes);
  Expect(directory.FileCount() == files.size(), "the directory's entry count");
  for (std::size_t i = 0; i < files.size(); ++i) {
    Expect(directory.FileName(i) == files[i].name, "a name read back");
    const TFileInfo* found = directory.GetFileInfo(i % 2 ? Lower(files[i].name) : files[i].name);
    Expect(found == &directory.FileInfo(i), "a name found again in other letters");
    auto file = directory.OpenFileByFI(directory.FileInfo(i));
    std::vector<std::uint8_t> back(files[i].bytes.size());
    const auto count = static_cast<std::int32_t>(back.size());
    Expect(file->Size() == count && file->ReadBlock(back.data(), count) == count,
           "an entry's size read back");
    Expect(std::equal(back.begin(), back.end(), files[i].bytes.begin()),
           "an entry's bytes read back");
    file->Close();
  }
  return 0;
}
