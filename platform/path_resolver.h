// Finding a file on disk whatever the case of its letters, as the games' own files expect:
// "mat\torch.mat" finds MAT/Torch.MAT on a case-sensitive file system.
#pragma once

#include <memory>
#include <optional>
#include <string>

// Keeps the folder listings read for case-insensitive lookups, so that a lookup costs a few
// file-system calls, not a scan of a folder. A listing is read again only when its folder changes.
// One thread at a time.
class TPathResolver {
 public:
  TPathResolver();
  ~TPathResolver();
  TPathResolver(const TPathResolver&) = delete;
  TPathResolver& operator=(const TPathResolver&) = delete;

  // The native path of an existing file (not a folder) that `path` names when letter case is
  // ignored in every part of it; "\" and "/" both separate folders. An exact match is taken first.
  std::optional<std::string> FindFileIgnoringCase(const std::string& path);

 private:
  class ListingCache;
  std::unique_ptr<ListingCache> listings_;
};

// The same lookup with listings of its own, read for this call alone.
std::optional<std::string> FindFileIgnoringCase(const std::string& path);
