#include "app/cli/texture_open.h"

#include "vfs/virtual_file.h"

OpenedTexture OpenTexture(const std::string& name) {
  auto file = OpenVirtualFile(name);
  std::string full_name = file->FullName();
  return {std::move(full_name), std::make_unique<TMAT>(std::move(file))};
}
