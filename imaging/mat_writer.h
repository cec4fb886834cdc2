// Writing MAT texture files laid out as the games' own: the 76-byte header (version 0x32, type 2,
// as many records as textures, the pixel format), one 40-byte texture record a cel (type 8, cel i
// showing texture i), then every texture block: its 24-byte header and the pixels of each mip
// level, top row first, no padding. 16-bit pixels are little-endian words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TMatPixelFormat {
  kIndexed,   // 8 bits, palette indices
  kRgb565,    // 16 bits: red 15-11, green 10-5, blue 4-0
  kArgb1555,  // 16 bits: alpha 15 (1 opaque), red 14-10, green 9-5, blue 4-0
};

struct TMatTextureBlock {
  std::uint32_t width = 0;  // of level 0; level i is (width >> i) × (height >> i)
  std::uint32_t height = 0;
  bool transparent = false;      // 8-bit: pixels of index 0 are see-through; set for ARGB1555
  std::uint8_t flat_colour = 0;  // the record's palette index for a face drawn as one colour
  std::vector<std::vector<std::uint8_t>> levels;  // the pixel bytes of each mip level
};

struct TMatContents {
  TMatPixelFormat format = TMatPixelFormat::kIndexed;
  std::vector<TMatTextureBlock> textures;  // one a cel
};

inline constexpr std::uint32_t kMatVersion = 0x32;
inline constexpr std::uint32_t kMatTextureType = 2;
inline constexpr std::uint32_t kMatTextureRecordType = 8;

// The file's bytes. Raises Exception when a level's size does not follow from the block's sides.
std::vector<std::uint8_t> MatFileBytes(const TMatContents& mat);

// Writes the file, replacing an existing one only once the new one is complete. Raises "Cannot
// create file <path>" when it cannot be created, EInOutError when writing fails.
void SaveMatFile(const TMatContents& mat, const std::string& path);
