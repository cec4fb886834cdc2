#include "vfs/virtual_file.h"

#include <algorithm>

#include "vfs/compound_name.h"
#include "vfs/container_cache.h"
#include "vfs/disk_file.h"
#include "vfs/open_container.h"

std::unique_ptr<TFile> OpenVirtualFile(const std::string& name) {
  const std::size_t separator = name.find(kCompoundSeparator);
  if (separator == std::string::npos) return std::make_unique<TDiskFile>(name);
  std::string container_path = name.substr(0, separator);
#ifdef _WIN32
  // Both separate folders on Windows; the container is named as Windows names it, with "\".
  std::replace(container_path.begin(), container_path.end(), '/', '\\');
#endif
  const std::string inner_path = name.substr(separator + 1);

  TContainerCache& cache = ContainerCache();
  TContainerFile* container = cache.Find(container_path);
  if (container == nullptr) {
    // An eviction stays done even when opening the new container fails below.
    if (cache.Count() > TContainerCache::kLimit) cache.EvictOldestUnpinned();
    container = &cache.Add(container_path, OpenContainer(container_path));
  }
  return container->OpenFile(inner_path, false);
}
