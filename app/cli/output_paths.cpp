/*
 * Turns UTF-8 names into native paths, and into lists of path parts that stay below an output
 * folder. It also tells whether the error stream is a terminal. PartsBelowDestination refuses the
 * whole name as soon as any one part could escape the folder.
 */
#include "app/cli/output_paths.h"

#include <algorithm>
#include <iostream>

#ifdef _WIN32
#include <io.h>

#include <cstdio>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

bool IsDriveLetter(std::string_view part) {
  return part.size() >= 2 && part[1] == ':' &&
         ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

}  // namespace

fs::path NativePath(const std::string& utf8) {
#ifdef _WIN32
  // On Windows the bytes are passed as char8_t, so the path reads them as UTF-8 rather than in the
  // active code page.
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
#else
  return fs::path(utf8);
#endif
}

std::optional<std::vector<std::string>> PartsBelowDestination(std::string_view name) {
  if (name.empty() || name.front() == '\\' || name.front() == '/' || IsDriveLetter(name)) {
    return std::nullopt;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The <= lets the loop run once past a trailing separator, and that empty part is dropped:
  // "a/b/" gives a and b.
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
    const std::string_view part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // A part of only dots and blanks that holds two dots in a row is refused: "..", "..." and "..
    // " alike. A single "." was already dropped.
    if (part.find_first_not_of(". ") == std::string_view::npos &&
        part.find("..") != std::string_view::npos) {
      return std::nullopt;
    }
    const fs::path native = NativePath(std::string(part));
    // Catches a drive letter or root in a later part too, e.g. "a/C:x".
    if (IsDriveLetter(part) || native.has_root_path() || native.has_root_name()) {
      return std::nullopt;
    }
    parts.emplace_back(part);
  }
  if (parts.empty()) return std::nullopt;
  return parts;
}

bool StderrIsTerminal(const std::ostream& err) {
#ifdef _WIN32
  // Only std::cerr itself can count as a terminal; any other stream passed in counts as not one.
  return &err == &std::cerr && _isatty(_fileno(stderr));
#else
  return &err == &std::cerr && isatty(STDERR_FILENO);
#endif
}
