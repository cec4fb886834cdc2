#include "fuzz/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
}

[[noreturn]] void Die(const char* what, const std::string& path) {
  std::perror((std::string(what) + " " + path).c_str());
  std::abort();
}

}  // namespace

std::string ScratchPath(const std::string& name) {
  std::string& folder = Folder();
  if (folder.empty()) {
    // Memory-backed where there is such a folder: a disk file system may write every input
    // through to the disk when it is replaced, which would slow the fuzzers down tenfold.
    std::error_code error;
    const bool shm =
        ::access("/dev/shm", W_OK | X_OK) == 0 && std::filesystem::is_directory("/dev/shm", error);
    const std::filesystem::path base = shm ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "tallowmere-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Die("mkdtemp", pattern);
    folder = pattern;
    std::atexit(RemoveFolder);
  }
  return folder + "/" + name;
}

void WriteScratchFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Die("open", path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) Die("write", path);
    done += static_cast<std::size_t>(wrote);
  }
  if (::close(fd) != 0) Die("close", path);
}

}  // namespace fuzz
