// The compound-name functions on any name and replacement text (the input's first line is the
// name, the rest the replacement). Checked: the file name is the tail after the last folder end of
// the name read with its first ">" as one; the extension is the tail of that file name from its
// last "."; changing the extension swaps exactly that tail, keeps the ">" in place, and changing it
// to the name's own extension gives the name back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vfs/compound_name.h"

namespace {

[[noreturn]] void Mismatch(const char* what) {
  std::fprintf(stderr, "compound_name_fuzzer: %s\n", what);
  std::abort();
}

bool HasFolderEnd(std::string_view text) {
  return std::any_of(text.begin(), text.end(), IsFolderEnd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = std::min(input.find('\n'), input.size());
  const std::string name(input.substr(0, line_end));
  const std::string replacement(line_end < input.size() ? input.substr(line_end + 1)
                                                        : std::string_view());

  std::string flat = name;
  if (const auto at = flat.find(kCompoundSeparator); at != std::string::npos) flat[at] = '\\';

  const std::string file_name = ExtractCompoundName(name);
  if (!flat.ends_with(file_name) || HasFolderEnd(file_name)) Mismatch("file name is no tail");
  if (file_name.size() < flat.size() && !IsFolderEnd(flat[flat.size() - file_name.size() - 1])) {
    Mismatch("file name does not start after a folder end");
  }
  if (NamePartOf(flat) != file_name) Mismatch("file name of the flattened name");

  const std::string extension = ExtractCompoundExt(name);
  if (!file_name.ends_with(extension)) Mismatch("extension is not a tail of the file name");
  if (!extension.empty() &&
      (extension.front() != '.' || extension.find('.', 1) != std::string::npos)) {
    Mismatch("extension is not the text from the last dot");
  }
  if (extension.empty() && file_name.find('.') != std::string::npos) Mismatch("a dot was missed");

  if (ChangeCompoundExt(name, extension) != name) Mismatch("changing to the own extension");
  const std::string changed = ChangeCompoundExt(name, replacement);
  if (changed != name.substr(0, name.size() - extension.size()) + replacement) {
    Mismatch("changing swaps more than the extension");
  }
  if (!replacement.empty() && replacement.front() == '.' &&
      replacement.find('.', 1) == std::string::npos && !HasFolderEnd(replacement) &&
      replacement.find(kCompoundSeparator) == std::string::npos &&
      ExtractCompoundExt(changed) != replacement) {
    Mismatch("the new extension does not read back");
  }
  return 0;
}
