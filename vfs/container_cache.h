// ContainerCache: the process-wide cache of open container directories, so that a container's
// directory is read once and then served from memory.
//
// Life: CreateContainerCache at start-up, before any window; DestroyContainerCache at shut-down,
// which destroys every container, pinned or not. A use before start-up creates the cache on the
// spot, and one left at exit goes with the process. Files opened from cached containers do not
// depend on them and outlive eviction and shut-down. Single-threaded, as the program is: no lock.
//
// Items keep their insertion order; a hit does not move an item, so eviction goes by age. Keys are
// the container paths as first written, compared without regard to ASCII letter case and nothing
// else (a relative and an absolute path to one file make two items). A container held in memory
// may be added under its name like any other: compound names that start with that name then open
// its entries from memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vfs/container_file.h"

class TContainerCache {
 public:
  // A miss in OpenVirtualFile evicts one unpinned item first when more than this many are held,
  // so with nothing pinned the cache holds at most kLimit + 1 items.
  static constexpr std::size_t kLimit = 10;

  // The container cached under `path` (without regard to case), or nullptr.
  TContainerFile* Find(std::string_view path) const;
  // Appends an item and returns its container.
  TContainerFile& Add(const std::string& path, std::unique_ptr<TContainerFile> container);
  // Destroys the oldest container that is not pinned and removes its item; false when all are
  // pinned.
  bool EvictOldestUnpinned();
  // Destroys every container, pinned or not.
  void Clear() { items_.clear(); }

  std::size_t Count() const { return items_.size(); }
  const std::string& KeyAt(std::size_t position) const { return items_[position].key; }
  TContainerFile& ContainerAt(std::size_t position) const { return *items_[position].container; }

 private:
  struct Item {
    std::string key;
    std::unique_ptr<TContainerFile> container;
  };
  std::vector<Item> items_;
};

// Start-up and shut-down of the one cache.
void CreateContainerCache();
void DestroyContainerCache();
// The one cache, created if start-up has not done it yet.
TContainerCache& ContainerCache();

// The cached container for the path, opened and appended (without eviction) on a miss, now pinned
// for the rest of the run. Errors of OpenContainer pass through.
TContainerFile& GetPinnedContainer(const std::string& path);

// Whether the container holds the inner path, as its directory was last read. False for an empty
// container path and for every error (a missing or unreadable container), without a message.
bool ContainerHasFile(const std::string& container_path, const std::string& inner_path);

// Destroys a container that its caller owns (from OpenContainer) unless it is pinned; a pinned one
// stays with the caller.
void FreeIfUnpinned(std::unique_ptr<TContainerFile>& container);
