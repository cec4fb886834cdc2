/*
 * Checks a name taken from a container or a folder before it becomes a file below an output
 * folder. PartsBelowDestination splits the name at "\" or "/" and refuses any name that is
 * absolute or could climb out. RefusalOf runs that check first, then looks for control characters,
 * and on Windows adds WindowsMisreadsName's checks of each part.
 */
#include "batch/output_paths.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

// True when the first two characters are an ASCII letter and ':', as in "C:" or "c:x".
bool IsDriveLetter(std::string_view part) {
  return part.size() >= 2 && part[1] == ':' &&
         ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

}  // namespace

std::optional<std::vector<std::string>> PartsBelowDestination(std::string_view name) {
  if (name.empty() || name.front() == '\\' || name.front() == '/' || IsDriveLetter(name)) {
    return std::nullopt;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The loop runs until start passes the size, so the part after the last separator is still seen;
  // a trailing separator yields an empty part, which is dropped. For example, "a//./b" gives {"a",
  // "b"}.
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
    const std::string_view part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // Refuses "..", "..." and ".. ": parts of only dots and blanks that hold two adjacent dots.
    if (part.find_first_not_of(". ") == std::string_view::npos &&
        part.find("..") != std::string_view::npos) {
      return std::nullopt;
    }
    const fs::path native = NativePath(std::string(part));
    // Each part is also read as a native path, so a part that the system takes as a root or a
    // drive is refused.
    if (IsDriveLetter(part) || native.has_root_path() || native.has_root_name()) {
      return std::nullopt;
    }
    parts.emplace_back(part);
  }
  // A name made only of separators and "." parts, such as "./", names no file.
  if (parts.empty()) return std::nullopt;
  return parts;
}

std::optional<std::string> WindowsMisreadsName(std::string_view name) {
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
    const std::string_view part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == "." || part == "..") continue;
    for (const char c : part) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == ':') return "':' in a name makes an alternate data stream on Windows";
      if (byte < 32 || std::string_view("<>\"|?*").find(c) != std::string_view::npos) {
        return "Windows does not allow the character " +
               (byte < 32 ? "with code " + std::to_string(byte) : "'" + std::string(1, c) + "'") +
               " in a name";
      }
    }
    if (part.back() == '.' || part.back() == ' ') {
      return "Windows drops the dots and spaces that end a name";
    }
    // The device test uses the part before its first dot, with trailing blanks dropped and letters
    // upper-cased, so "Com3 .txt" gives "COM3".
    std::string stem(part.substr(0, part.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool numbered = stem.size() == 4 &&
                          (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
                          stem[3] <= '9';
    if (numbered || stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") {
      return std::string(part) + " names the device " + stem + " on Windows";
    }
  }
  return std::nullopt;
}

std::optional<std::string> RefusalOf(std::string_view name, const std::string& destination) {
  // The escape check comes first, so it is the reason given even when the name also holds a
  // control character. DEL counts as a control character here and is printed as "0x7F".
  if (!PartsBelowDestination(name)) return "the name would land outside " + destination;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", byte);
      return std::string("the name holds the control character ") + code;
    }
  }
#ifdef _WIN32
  return WindowsMisreadsName(name);
#else
  return std::nullopt;
#endif
}
