// Small writers for the game formats and a temporary folder, so that tests and benchmarks build
// their own fixtures in code.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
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

// One texture block of a MAT made by Material.
struct MatTexture {
  std::uint32_t width = 0;  // of level 0
  std::uint32_t height = 0;
  std::uint32_t mip_count = 1;  // written as given
  bool transparent = false;
  std::uint32_t colour_key = 0;
  Bytes pixels;  // every level back to back, written as given
};

// The header's colour masks: bits, shifts and losses of red, green and blue, then alpha's.
using MatMasks = std::array<std::uint32_t, 12>;
inline constexpr MatMasks kMasks565 = {5, 6, 5, 11, 5, 0, 3, 2, 3, 0, 0, 0};
inline constexpr MatMasks kMasks1555 = {5, 5, 5, 10, 5, 0, 3, 3, 3, 1, 15, 7};
// A layout some writers state: red at 11, alpha in bit 0.
inline constexpr MatMasks kMasks5551 = {5, 5, 5, 11, 6, 1, 3, 3, 3, 1, 0, 7};

// A whole MAT: header, one 40-byte texture record per cel (a 24-byte colour record in a colour
// MAT), the texture blocks, then `palette`. Counts are those of the lists unless given.
struct MatParts {
  std::uint32_t type = 2;  // 0 colour, 2 texture; bit 0 announces a palette
  std::uint32_t bits = 8;
  MatMasks masks{};
  std::vector<MatTexture> textures;
  // The texture each cel shows (a colour MAT: its colour index); empty: cel i shows texture i.
  std::vector<std::int32_t> cels;
  std::optional<std::int32_t> record_count;
  std::optional<std::int32_t> texture_count;
  Bytes palette;
};
Bytes Material(const MatParts& parts);

// The pixel byte (8 bits) or word (16 bits) at (x, y) of a mip level in PatternTexture: different
// for every texture, level and place.
std::uint16_t PatternPixel(int seed, std::uint32_t level, std::uint32_t x, std::uint32_t y);
// A texture whose every level holds PatternPixel values, `bits` 8 or 16 (words little-endian).
MatTexture PatternTexture(int seed, std::uint32_t width, std::uint32_t height,
                          std::uint32_t mip_count = 1, std::uint32_t bits = 8);

// A PNG written by libpng. `samples` holds width × height × channels values, rows top first, in
// the colour type's order (grey; grey, alpha; red, green, blue; palette index; red, green, blue,
// alpha), each below 2^bit_depth.
struct PngPicture {
  int width = 0;
  int height = 0;
  int colour_type = 2;  // PNG's numbers: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  int bit_depth = 8;
  std::vector<std::uint16_t> samples{};
  Bytes palette{};                   // red, green, blue of each entry (colour type 3)
  Bytes palette_alpha{};             // tRNS of a palette picture: the alpha of the first entries
  std::vector<std::uint16_t> key{};  // tRNS of a grey (1 value) or RGB (3 values) picture
  bool interlaced = false;
};
Bytes Png(const PngPicture& picture);

// A BMP file written field by field. `rows` are the pixel bytes of each row as the picture shows
// them, top first, without padding; the writer pads them to four bytes and stores them bottom
// first, or top first for a negative height.
struct BmpPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bits = 24;
  std::uint32_t header_size = 40;  // 12 (OS/2), 40, 52, 56, 108 or 124
  std::uint32_t compression = 0;
  Bytes colour_table{};  // as stored: blue, green, red and a zero byte (no zero with 12 bytes)
  std::uint32_t colours_used = 0;
  // Red, green, blue (and alpha) masks: inside headers of 52 bytes and more, else after the
  // header when there are any.
  std::vector<std::uint32_t> masks{};
  Bytes rows{};
};
Bytes Bmp(const BmpPicture& picture);

// A colormap file of 64 light tables: `palette` at 64, and light table 63 (full light) `light`;
// the other tables are the identity.
Bytes Colormap(std::span<const std::uint8_t, 768> palette,
               std::span<const std::uint8_t, 256> light);

// A texture MAT taken apart field by field, as the layout places them, for checking what a writer
// wrote: the header's 18 words after the magic, each record's 10 words, each texture block's
// header words and the bytes of each of its mip levels. Raises std::runtime_error for bytes that
// do not hold what their counts say.
struct MatFields {
  std::vector<std::uint32_t> header;  // version, type, record count, texture count, mode, bits, ...
  std::vector<std::vector<std::uint32_t>> records;
  struct Block {
    std::uint32_t width, height, transparent, unused, colour_key, mips;
    std::vector<Bytes> levels;
  };
  std::vector<Block> blocks;
};
MatFields ReadMatFields(std::span<const std::uint8_t> mat);

// The bytes of a text, for file contents in tests.
Bytes BytesOf(std::string_view text);

// `count` bytes of a pseudo-random sequence that `seed` fixes.
Bytes RandomBytes(std::size_t count, unsigned seed);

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

// Whether a test can take a file's or folder's permissions away and see them apply: not on Windows,
// whose files carry access control lists instead (and under Wine, root may do anything).
#ifdef _WIN32
inline constexpr bool kPosixPermissions = false;
#else
inline constexpr bool kPosixPermissions = true;
#endif
inline constexpr const char* kWhyNoPosixPermissions =
    "POSIX permissions: Windows files carry access control lists instead";

// Whether the settings store keeps its keys in files that a test can damage: not on Windows, where
// they are the registry's.
#ifdef _WIN32
inline constexpr bool kSettingsInFiles = false;
#else
inline constexpr bool kSettingsInFiles = true;
#endif
inline constexpr const char* kWhyNoSettingsFiles =
    "the settings are the registry's on Windows: no file to damage";

// Whether a file's name may hold any byte but "/" and the zero: not on Windows, which forbids
// <>:"/\|?*, the control characters, and names that are no UTF-8.
#ifdef _WIN32
inline constexpr bool kAnyCharacterInNames = false;
#else
inline constexpr bool kAnyCharacterInNames = true;
#endif
inline constexpr const char* kWhyNotAnyCharacterInNames =
    "Windows forbids <>:\"|?*, control characters and bytes that are no UTF-8 in file names";

// Whether /dev/null and /dev/full exist (Windows has NUL and no full device).
#ifdef _WIN32
inline constexpr bool kDevFull = false;
#else
inline constexpr bool kDevFull = true;
#endif
inline constexpr const char* kWhyNoDevFull = "Windows has no /dev/full";

// Takes all permissions away from a file or folder (the TempDir gives them back when it goes).
void RemoveAllPermissions(const std::string& path);

}  // namespace fixture
