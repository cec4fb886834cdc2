// TGameFiles: the game's files that one run of either program works with. It holds the paths of
// the two games' resource containers, the cache of open container directories and the folder
// listings of the case-insensitive path resolver, and opens names through them: a disk path, a
// compound file name (container>inner\path), or a bare game file name found by the lookup.
//
// The window's start-up makes one and hands it on; the companion's context holds one; tests make
// their own. The container cache and the resolver are shared by every thread that opens files
// through the object (convert's workers), behind one lock; a file once opened reads on its own.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/path_resolver.h"
#include "vfs/container_cache.h"
#include "vfs/container_file.h"
#include "vfs/file.h"

class TGameFiles {
 public:
  TGameFiles();
  ~TGameFiles();
  TGameFiles(const TGameFiles&) = delete;
  TGameFiles& operator=(const TGameFiles&) = delete;

  // The paths of the two games' resource containers; empty means none. Read anew at every lookup;
  // set them before files are opened on other threads.
  std::string JkResourcePath;
  std::string MotsResourcePath;

  // The front door of the file system: any name opens as a TFile owned by the caller. A name
  // without ">" opens as a TDiskFile (a folder raises name + " is a folder"). A compound name opens
  // the entry inside its container through the container cache: a cached directory is used as it
  // stands (re-read only when its file changed on disk); a container not yet cached is opened and
  // appended, after evicting the oldest unpinned item when the cache is full. Raises the
  // container's errors (path + " not found", ...) and "File not found: " + inner path.
  std::unique_ptr<TFile> OpenVirtualFile(const std::string& name);

  // Opens the game file `name`, positioned at its start. The first place that has it wins:
  //   1. the name itself, when a file of that name exists (any extension);
  //   2. by the name's extension (ASCII letters in any case), the steps of its row: disk folders
  //      relative to the current folder, whatever the case of their letters on disk, then folders
  //      inside the containers, whose files open under container path + ">" + folder + name.
  // Found nowhere: reports the Warning "Can't find file anywhere: " + name and raises the same
  // text, or name + " is a folder" when the name itself is a folder. An error while opening a found
  // file passes to the caller unchanged.
  std::unique_ptr<TFile> LocateGameFile(const std::string& name);

  // Whether the container holds the inner path, as its directory was last read; the container is
  // pinned for the rest of the run. False for an empty container path and for every error (a
  // missing or unreadable container), without a message.
  bool ContainerHasFile(const std::string& container_path, const std::string& inner_path);
  // The same without pinning: a container not cached yet is read for this answer alone, so that
  // asking after a file (a recent texture, say) does not hold its container for the run.
  bool ContainerHoldsFile(const std::string& container_path, const std::string& inner_path);

  // The cached container for the path, opened and appended (without eviction) on a miss, now
  // pinned for the rest of the run. Errors of OpenContainer pass through.
  TContainerFile& GetPinnedContainer(const std::string& path);

  // The disk file that `path` names whatever its letter case, through the listings kept here.
  std::optional<std::string> FindFileIgnoringCase(const std::string& path);

  // The cache itself, for the container browser's tests and the fuzzers: one thread only.
  TContainerCache& ContainerCache() { return cache_; }

 private:
  // What a miss does before it adds the container: evict the oldest unpinned one when the cache
  // is full (as opening a file does), or add without evicting (as pinning does).
  enum class Miss { kEvict, kAdd };
  // The cached container for the path, opened and added on a miss; the lock is held.
  TContainerFile& Cached(const std::string& path, Miss miss);

  std::mutex mutex_;
  TContainerCache cache_;
  TPathResolver resolver_;
};
