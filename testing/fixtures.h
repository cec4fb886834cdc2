// Small writers for the game formats and a temporary folder, so that tests and benchmarks build
// their own fixtures in code.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

// A texture MAT holding one image of width × height pixel indices (rows top first), after
// `record_count` texture records. Width and height are written as given, so a test can store a
// width of 65536 + 64. `pixels` may be shorter than width × height: the file then ends early.
Bytes TextureMat(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> pixels,
                 std::int32_t record_count = 1);

// A texture MAT whose pixel at (x, y) is (x + 3y) mod 256.
Bytes PatternMat(std::uint32_t width, std::uint32_t height);

// A colour MAT: one record whose colour index lands at file offset 80.
Bytes ColourMat(std::uint8_t colour_index);

// A folder under the system's temporary folder, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // The path of `relative` inside the folder, with native separators.
  std::string operator/(const std::string& relative) const;
  // Writes a file (making its folders) and returns its path.
  std::string Write(const std::string& relative, std::span<const std::uint8_t> bytes) const;
  std::string Write(const std::string& relative, const std::string& text) const;

 private:
  std::string path_;
};

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

// While it lives, file permissions apply to this process even when it runs as root (as CI does):
// the effective user becomes an unprivileged one and is restored on destruction.
class Unprivileged {
 public:
  Unprivileged();
  ~Unprivileged();
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;

 private:
  bool switched_ = false;
};

// Takes all permissions away from a file or folder (the TempDir gives them back when it goes).
void RemoveAllPermissions(const std::string& path);

}  // namespace fixture
