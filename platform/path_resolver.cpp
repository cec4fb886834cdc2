#include "platform/path_resolver.h"

#include <algorithm>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/native_file.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/native_path.h"
#else
#include <dirent.h>
#include <sys/stat.h>

#include <unordered_map>
#include <vector>
#endif

namespace {

std::string NativeSeparators(std::string path) {
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', '\\');
#else
  std::replace(path.begin(), path.end(), '\\', '/');
#endif
  return path;
}

}  // namespace

#ifdef _WIN32

namespace {

// The length of the root of a Windows path, which stays as written: "C:", "\\server\share",
// "\\?\C:", "\\?\UNC\server\share"; 0 for a relative path or one from the current drive's root.
std::size_t RootLength(const std::string& path) {
  const auto after_parts = [&](std::size_t at, int parts) {
    for (; parts > 0 && at < path.size(); --parts) {
      const std::size_t end = path.find('\\', at);
      at = end == std::string::npos ? path.size() : end + (parts > 1 ? 1 : 0);
    }
    return at;
  };
  if (path.starts_with("\\\\?\\UNC\\")) return after_parts(8, 2);
  if (path.starts_with("\\\\?\\") || path.starts_with("\\\\.\\")) return after_parts(4, 1);
  if (path.starts_with("\\\\")) return after_parts(2, 2);
  if (path.size() >= 2 && path[1] == ':') return 2;
  return 0;
}

}  // namespace

class TPathResolver::ListingCache {};

TPathResolver::TPathResolver() = default;
TPathResolver::~TPathResolver() = default;

// The Windows file system ignores letter case itself; what is left is to give the name as the disk
// has it, as on other systems: each part after the root in the letter case of its directory entry.
std::optional<std::string> TPathResolver::FindFileIgnoringCase(const std::string& path) {
  const std::string native = NativeSeparators(path);
  if (!native_file::FileExists(native)) return std::nullopt;
  std::size_t at = RootLength(native);
  std::string found = native.substr(0, at);
  while (at < native.size()) {
    const std::size_t end = std::min(native.find('\\', at), native.size());
    const std::string part = native.substr(at, end - at);
    std::string on_disk = part;
    if (!part.empty() && part != "." && part != "..") {
      WIN32_FIND_DATAW entry;
      const HANDLE search =
          FindFirstFileW(native_path::Widen(native.substr(0, end)).c_str(), &entry);
      if (search != INVALID_HANDLE_VALUE) {
        on_disk = native_path::Narrow(entry.cFileName);
        FindClose(search);
      }
    }
    found += on_disk;
    if (end < native.size()) found += '\\';
    at = end + 1;
  }
  return found;
}

#else

namespace {

struct Listing {
  struct timespec modified {};
  ino_t inode = 0;
  dev_t device = 0;
  // Folded name to the entries' own names, in byte order (several may differ only in case).
  std::unordered_map<std::string, std::vector<std::string> > names;
};

}  // namespace

class TPathResolver::ListingCache {
 public:
  // The entries of `folder` whose names match `name` ignoring case.
  std::vector<std::string> Matches(const std::string& folder, const std::string& name) {
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    auto it = listings_.find(folder);
    if (it == listings_.end() || !Same(it->second, info)) {
      if (listings_.size() >= kMaxFolders) listings_.clear();
      it = listings_.insert_or_assign(folder, Read(folder, info)).first;
    }
    const auto found = it->second.names.find(UpperAscii(name));
    if (found == it->second.names.end()) return {};
    return found->second;
  }

 private:
  static constexpr std::size_t kMaxFolders = 256;

  static bool Same(const Listing& l, const struct stat& info) {
    return l.inode == info.st_ino && l.device == info.st_dev &&
           l.modified.tv_sec == info.st_mtim.tv_sec && l.modified.tv_nsec == info.st_mtim.tv_nsec;
  }

  static Listing Read(const std::string& folder, const struct stat& info) {
    Listing listing;
    listing.modified = info.st_mtim;
    listing.inode = info.st_ino;
    listing.device = info.st_dev;
    std::vector<std::string> sorted;
    if (DIR* dir = ::opendir(folder.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") sorted.push_back(name);
      }
      ::closedir(dir);
    }
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& name : sorted) listing.names[UpperAscii(name)].push_back(name);
    return listing;
  }

  std::unordered_map<std::string, Listing> listings_;
};

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// Resolves parts[index...] below `resolved` (which ends in "/" or is empty), trying the part as it
// stands first, then every entry that matches it ignoring case.
template <typename Listings>
std::optional<std::string> Resolve(Listings& listings, const std::vector<std::string>& parts,
                                   std::size_t index, const std::string& resolved) {
  if (index == parts.size()) {
    if (native_file::FileExists(resolved)) return resolved;
    return std::nullopt;
  }
  const std::string& part = parts[index];
  const bool last = index + 1 == parts.size();
  const auto below = [&](const std::string& name) { return resolved + name + (last ? "" : "/"); };
  if (part == "." || part == ".." || Exists(below(part))) {
    if (auto found = Resolve(listings, parts, index + 1, below(part))) return found;
    if (part == "." || part == "..") return std::nullopt;
  }
  for (const std::string& name : listings.Matches(resolved.empty() ? "." : resolved, part)) {
    if (name == part) continue;
    if (auto found = Resolve(listings, parts, index + 1, below(name))) return found;
  }
  return std::nullopt;
}

}  // namespace

TPathResolver::TPathResolver() : listings_(std::make_unique<ListingCache>()) {}
TPathResolver::~TPathResolver() = default;

std::optional<std::string> TPathResolver::FindFileIgnoringCase(const std::string& path) {
  const std::string native = NativeSeparators(path);
  if (native_file::FileExists(native)) return native;
  if (native.empty() || native.back() == '/') return std::nullopt;
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= native.size();) {
    std::size_t end = native.find('/', start);
    if (end == std::string::npos) end = native.size();
    if (end > start) parts.push_back(native.substr(start, end - start));
    start = end + 1;
  }
  return Resolve(*listings_, parts, 0, native.front() == '/' ? "/" : "");
}

#endif

std::optional<std::string> FindFileIgnoringCase(const std::string& path) {
  TPathResolver resolver;
  return resolver.FindFileIgnoringCase(path);
}
