#include "vfs/game_files.h"

#include "platform/errors.h"
#include "vfs/compound_name.h"
#include "vfs/disk_file.h"
#include "vfs/open_container.h"

TGameFiles::TGameFiles() = default;
TGameFiles::~TGameFiles() = default;

std::unique_ptr<TFile> TGameFiles::OpenVirtualFile(const std::string& name) {
  const std::size_t separator = name.find(kCompoundSeparator);
  if (separator == std::string::npos) return std::make_unique<TDiskFile>(name);
  const std::string container_path = name.substr(0, separator);
  const std::string inner_path = name.substr(separator + 1);

  const std::lock_guard lock(mutex_);
  TContainerFile* container = cache_.Find(container_path);
  if (container == nullptr) {
    // An eviction stays done even when opening the new container fails below.
    if (cache_.Count() > TContainerCache::kLimit) cache_.EvictOldestUnpinned();
    container = &cache_.Add(container_path, OpenContainer(container_path));
  }
  return container->OpenFile(inner_path, false);
}

TContainerFile& TGameFiles::GetPinnedContainer(const std::string& path) {
  const std::lock_guard lock(mutex_);
  TContainerFile* container = cache_.Find(path);
  if (container == nullptr) container = &cache_.Add(path, OpenContainer(path));
  container->Pin();
  return *container;
}

bool TGameFiles::ContainerHasFile(const std::string& container_path,
                                  const std::string& inner_path) {
  if (container_path.empty()) return false;
  try {
    TContainerFile& container = GetPinnedContainer(container_path);
    const std::lock_guard lock(mutex_);
    return container.HasFile(inner_path);
  } catch (const Exception&) {
    return false;
  }
}

bool TGameFiles::ContainerHoldsFile(const std::string& container_path,
                                    const std::string& inner_path) {
  if (container_path.empty()) return false;
  try {
    const std::lock_guard lock(mutex_);
    TContainerFile* container = cache_.Find(container_path);
    if (container == nullptr) {
      // Kept as OpenVirtualFile keeps it, so that opening the file next reads no directory again.
      if (cache_.Count() > TContainerCache::kLimit) cache_.EvictOldestUnpinned();
      container = &cache_.Add(container_path, OpenContainer(container_path));
    }
    return container->HasFile(inner_path);
  } catch (const Exception&) {
    return false;
  }
}

std::optional<std::string> TGameFiles::FindFileIgnoringCase(const std::string& path) {
  const std::lock_guard lock(mutex_);
  return resolver_.FindFileIgnoringCase(path);
}
