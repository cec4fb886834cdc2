#include "vfs/game_files.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/native_file.h"
#include "vfs/compound_name.h"
#include "vfs/disk_file.h"
#include "vfs/open_container.h"

TGameFiles::TGameFiles() = default;
TGameFiles::~TGameFiles() = default;

TContainerFile& TGameFiles::Cached(const std::string& asked, Miss miss) {
  std::string path = asked;
#ifdef _WIN32
  // Both separate folders on Windows; a container is named as Windows names it, with "\".
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  if (TContainerFile* container = cache_.Find(path)) return *container;
  // An eviction stays done even when opening the new container fails below.
  if (miss == Miss::kEvict && cache_.Count() > TContainerCache::kLimit) {
    cache_.EvictOldestUnpinned();
  }
  return cache_.Add(path, OpenContainer(path));
}

std::unique_ptr<TFile> TGameFiles::OpenVirtualFile(const std::string& name) {
  const std::size_t separator = name.find(kCompoundSeparator);
  if (separator == std::string::npos) {
    try {
      return std::make_unique<TDiskFile>(name);
    } catch (const EInOutError&) {
      // The file layer refuses a folder as access denied, which does not say what is wrong.
      if (native_file::DirectoryExists(name)) throw Exception(name + " is a folder");
      throw;
    }
  }
  const std::lock_guard lock(mutex_);
  return Cached(name.substr(0, separator), Miss::kEvict)
      .OpenFile(name.substr(separator + 1), false);
}

TContainerFile& TGameFiles::GetPinnedContainer(const std::string& path) {
  const std::lock_guard lock(mutex_);
  TContainerFile& container = Cached(path, Miss::kAdd);
  container.Pin();
  return container;
}

bool TGameFiles::ContainerHasFile(const std::string& container_path,
                                  const std::string& inner_path) {
  if (container_path.empty()) return false;
  try {
    const std::lock_guard lock(mutex_);
    TContainerFile& container = Cached(container_path, Miss::kAdd);
    container.Pin();
    return container.HasFile(inner_path);
  } catch (const Exception&) {
    return false;
  }
}

bool TGameFiles::ContainerHoldsFile(const std::string& container_path,
                                    const std::string& inner_path) {
  if (container_path.empty()) return false;
  try {
    // Kept as OpenVirtualFile keeps it, so that opening the file next reads no directory again.
    const std::lock_guard lock(mutex_);
    return Cached(container_path, Miss::kEvict).HasFile(inner_path);
  } catch (const Exception&) {
    return false;
  }
}

std::optional<std::string> TGameFiles::FindFileIgnoringCase(const std::string& path) {
  const std::lock_guard lock(mutex_);
  return resolver_.FindFileIgnoringCase(path);
}
