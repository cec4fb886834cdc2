#include "vfs/container_cache.h"

#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "vfs/open_container.h"

namespace {

std::unique_ptr<TContainerCache> the_cache;

}  // namespace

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
      items_.erase(it);
      return true;
    }
  }
  return false;
}

void CreateContainerCache() {
  if (!the_cache) the_cache = std::make_unique<TContainerCache>();
}

void DestroyContainerCache() {
  the_cache.reset();
}

TContainerCache& ContainerCache() {
  CreateContainerCache();
  return *the_cache;
}

TContainerFile& GetPinnedContainer(const std::string& path) {
  TContainerCache& cache = ContainerCache();
  TContainerFile* container = cache.Find(path);
  if (container == nullptr) container = &cache.Add(path, OpenContainer(path));
  container->Pin();
  return *container;
}

bool ContainerHasFile(const std::string& container_path, const std::string& inner_path) {
  if (container_path.empty()) return false;
  try {
    return GetPinnedContainer(container_path).HasFile(inner_path);
  } catch (const Exception&) {
    return false;
  }
}

void FreeIfUnpinned(std::unique_ptr<TContainerFile>& container) {
  if (container && !container->Pinned()) container.reset();
}
