// OpenVirtualFile: the front door of the file system. Any name, a disk path or a compound file
// name, opens as a TFile owned by the caller.
#pragma once

#include <memory>
#include <string>

#include "vfs/file.h"

// A name without ">" opens as a TDiskFile. A compound name opens the entry inside its container
// through the container cache: a cached directory is used as it stands (re-read only when its file
// changed on disk); a container not yet cached is opened and appended, after evicting the oldest
// unpinned item when the cache is full. Raises the container's errors (path + " not found", ...)
// and "File not found: " + inner path.
std::unique_ptr<TFile> OpenVirtualFile(const std::string& name);
