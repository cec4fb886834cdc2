// A small, full-able disk for tests of saving: a tmpfs of a few pages mounted on a folder inside a
// mount namespace of the test process's own, so that no other process sees it and nothing is left
// mounted when the test ends or dies. Needs the right to mount (root); a test skips without it.
// Linux only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace fixture {

class SmallDisk {
 public:
  // Mounts a tmpfs of `bytes` on the existing folder `folder`. Returns nothing, with the reason in
  // `why_not`, when this process may not mount.
  static std::unique_ptr<SmallDisk> Mount(const std::string& folder, std::size_t bytes,
                                          std::string& why_not);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const std::string& Folder() const { return folder_; }
  // Writes the file `name` in the disk until no byte is left.
  void Fill(const std::string& name) const;

 private:
  explicit SmallDisk(std::string folder) : folder_(std::move(folder)) {}
  std::string folder_;
};

}  // namespace fixture
