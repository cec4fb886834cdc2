/*
 * Keeps the containers in a vector in insertion order: Find scans it from the front, Add appends,
 * and eviction removes the first unpinned item, which is the oldest.
 */
#include "vfs/container_cache.h"

#include "platform/ascii_case.h"

TContainerFile* TContainerCache::Find(std::string_view path) const {
  for (const Item& item : items_) {
    if (SamePathText(item.key, path)) return item.container.get();
  }
  return nullptr;
}

TContainerFile& TContainerCache::Add(const std::string& path,
                                     std::unique_ptr<TContainerFile> container) {
  items_.push_back(Item{path, std::move(container)});
  return *items_.back().container;
}

bool TContainerCache::EvictOldestUnpinned() {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (!it->container->Pinned()) {
      // Erasing the item destroys its container; at most one item goes per call.
      items_.erase(it);
      return true;
    }
  }
  return false;
}

void FreeIfUnpinned(std::unique_ptr<TContainerFile>& container) {
  if (container && !container->Pinned()) container.reset();
}
