// OpenVirtualFile: the front door of the file system. Any name, a disk path or a compound file
// name, opens as a TFile owned by the caller.
#pragma once

#include <memory>
#include <string>

#include "vfs/file.h"

// A name without ">" opens as a TDiskFile; a compound name opens the entry inside its container.
std::unique_ptr<TFile> OpenVirtualFile(const std::string& name);
