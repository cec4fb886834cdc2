// Small writers for the game formats and a temporary folder, so that tests and benchmarks build
// their own fixtures in code.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <string_view>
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

// The bytes of a text, for file contents in tests.
Bytes BytesOf(std::string_view text);

// One entry of a GOB 2.0 container made by Gob2.
struct GobEntry {
  std::string name;  // as stored: folders separated by "\"
  Bytes data;
};

// A GOB 2.0 container as the games write it: the header ("GOB ", 0x14, 0x0C, the entry count),
// the directory of 136-byte records, then the entries' data in directory order.
Bytes Gob2(const std::vector<GobEntry>& entries);

// One directory record written exactly as given, for damaged containers: the name's bytes are
// written as they are, cut at 128 and padded with zeros (a name of 128 bytes has no zero byte).
struct GobRecord {
  std::int32_t offset;
  std::int32_t size;
  std::string name;
};

// A container from raw parts: the first four bytes `magic` (padded with zeros), 0x14 and 0x0C, the
// `count` as stated, the records that follow it, then `tail`. Nothing has to agree.
Bytes Gob2Raw(std::string_view magic, std::int32_t count, const std::vector<GobRecord>& records,
              std::span<const std::uint8_t> tail = {});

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

// The colour table of an 8-bit BMP file as 256 entries of red, green, blue (zeros where the file
// ends early).
std::array<std::uint8_t, 768> BmpPalette(const std::string& path);

// The message of the error that `action` raises (of the general error type), or "(no error)".
std::string ErrorMessage(const std::function<void()>& action);

// The names of the entries of a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder);
void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

// The last-write time of a file, to the second, and setting it: a test that rewrites a file can
// give it back its old time, or move the time on so that a change is seen.
std::time_t LastWriteTime(const std::string& path);
void SetLastWriteTime(const std::string& path, std::time_t when);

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
