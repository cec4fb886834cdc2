#include "vfs/virtual_file.h"

#include "platform/errors.h"
#include "vfs/compound_name.h"
#include "vfs/disk_file.h"

std::unique_ptr<TFile> OpenVirtualFile(const std::string& name) {
  if (name.find(kCompoundSeparator) == std::string::npos) return std::make_unique<TDiskFile>(name);
  throw Exception("Files inside containers cannot be opened yet: " + name);
}
