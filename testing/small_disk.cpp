/*
 * On Linux, mounts a size-limited tmpfs over a folder for as long as a SmallDisk lives and fills
 * it on request. Elsewhere, Mount always fails with a reason and Fill does nothing. Mount first
 * enters a new mount namespace, then makes every mount private, then mounts the tmpfs; the
 * destructor detaches it.
 */
#include "testing/small_disk.h"

#ifdef __linux__
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>
#endif

namespace fixture {

#ifdef __linux__

std::unique_ptr<SmallDisk> SmallDisk::Mount(const std::string& folder, std::size_t bytes,
                                            std::string& why_not) {
  // A namespace of our own, whose mounts do not travel back to the system's.
  if (::unshare(CLONE_NEWNS) != 0) {
    why_not = std::string("no mount namespace of our own: ") + std::strerror(errno);
    return nullptr;
  }
  // With shared propagation left in place, the tmpfs mount would be carried back to the system's
  // namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why_not = std::string("cannot make the mounts private: ") + std::strerror(errno);
    return nullptr;
  }
  // Mode 0777 lets any user write in the disk, including one set by Unprivileged.
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why_not = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<SmallDisk>(new SmallDisk(folder));
}

SmallDisk::~SmallDisk() {
  ::umount2(folder_.c_str(), MNT_DETACH);
}

void SmallDisk::Fill(const std::string& name) const {
  const std::string path = folder_ + "/" + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  const std::vector<char> block(4096, 'x');
  // Writes 4096-byte blocks until the disk reports ENOSPC. An interrupted write is retried, a
  // short write just loops again, and any other error or a zero-byte write closes the file and
  // throws.
  for (;;) {
    const ssize_t wrote = ::write(fd, block.data(), block.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && errno == ENOSPC) break;
    if (wrote <= 0) {
      ::close(fd);
      throw std::runtime_error("cannot fill " + path);
    }
  }
  ::close(fd);
}

#else

std::unique_ptr<SmallDisk> SmallDisk::Mount(const std::string&, std::size_t, std::string& why_not) {
  why_not = "a tmpfs needs Linux";
  return nullptr;
}

SmallDisk::~SmallDisk() = default;

void SmallDisk::Fill(const std::string&) const {}

#endif

}  // namespace fixture
