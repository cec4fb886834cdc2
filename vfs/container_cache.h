// TContainerCache: the cache of open container directories that a TGameFiles keeps, so that a
// container's directory is read once and then served from memory.
//
// It lives as long as its TGameFiles, whose end destroys every container, pinned or not. Files
// opened from cached containers do not depend on them and outlive eviction and the cache. The
// cache has no lock of its own: its TGameFiles holds one around every use.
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
  // A miss in TGameFiles::OpenVirtualFile evicts one unpinned item first when more than this many
  // are held, so with nothing pinned the cache holds at most kLimit + 1 items.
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

// Destroys a container that its caller owns (from OpenContainer) unless it is pinned; a pinned one
// stays with the caller.
void FreeIfUnpinned(std::unique_ptr<TContainerFile>& container);
