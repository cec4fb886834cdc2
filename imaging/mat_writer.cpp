/*
 * Builds a MAT file image in memory. MatFileBytes first checks every mip level's size against its
 * block's sides while summing the file size. It then fills one buffer with the header, one record
 * a texture, and each block's header followed by its levels in order. SaveMatFile hands those
 * bytes to ReplaceFileContents.
 */
#include "imaging/mat_writer.h"

#include "platform/byte_order.h"
#include "platform/errors.h"
#include "platform/file_output.h"

namespace {

constexpr std::size_t kHeaderSize = 76;
constexpr std::size_t kRecordSize = 40;
constexpr std::size_t kBlockHeaderSize = 24;

// The fields are in the order the header stores them after the version, the type and the two
// counts, so PutHeader can list them straight into its words.
struct Layout {
  std::uint32_t colour_mode, bits;
  std::uint32_t red_bits, green_bits, blue_bits;
  std::uint32_t red_shift, green_shift, blue_shift;
  std::uint32_t red_loss, green_loss, blue_loss;
  std::uint32_t alpha_bits, alpha_shift, alpha_loss;
};

// The masks as the games' own 16-bit files state them; 8-bit files leave them 0.
Layout LayoutOf(TMatPixelFormat format) {
  switch (format) {
    case TMatPixelFormat::kRgb565:
      return {1, 16, 5, 6, 5, 11, 5, 0, 3, 2, 3, 0, 0, 0};
    case TMatPixelFormat::kArgb1555:
      return {2, 16, 5, 5, 5, 10, 5, 0, 3, 3, 3, 1, 15, 7};
    case TMatPixelFormat::kIndexed:
      break;
  }
  // The indexed format comes here: colour mode 0, 8 bits, and every mask word 0.
  return {0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

void PutHeader(std::uint8_t* h, const TMatContents& mat) {
  const Layout l = LayoutOf(mat.format);
  const auto count = static_cast<std::uint32_t>(mat.textures.size());
  // The record count is written twice, at offsets 12 and 16, which TMaterial reads back as the cel
  // count and the texture count.
  const std::uint32_t fields[] = {
      kMatVersion, kMatTextureType, count,       count,        l.colour_mode, l.bits,
      l.red_bits,  l.green_bits,    l.blue_bits, l.red_shift,  l.green_shift, l.blue_shift,
      l.red_loss,  l.green_loss,    l.blue_loss, l.alpha_bits, l.alpha_shift, l.alpha_loss};
  // Eighteen words after the four-byte signature: 4 + 4 × 18 = 76.
  static_assert(4 + 4 * std::size(fields) == kHeaderSize);
  h[0] = 'M';
  h[1] = 'A';
  h[2] = 'T';
  h[3] = ' ';
  for (std::size_t i = 0; i < std::size(fields); ++i) PutLE32(h + 4 + 4 * i, fields[i]);
}

// The low byte of the word at offset 4 is what TMaterial::ReadRecords takes as the cel's colour
// index, and offset 36 names the texture the cel shows.
void PutRecord(std::uint8_t* r, std::uint8_t flat_colour, std::uint32_t texture) {
  PutLE32(r, kMatTextureRecordType);
  PutLE32(r + 4, flat_colour);
  // The values the games' own files carry in the words the engine ignores.
  for (int i = 0; i < 4; ++i) PutLE32(r + 8 + 4 * i, 0x3F800000);  // 1.0f
  PutLE32(r + 32, 0xBFF78482);
  PutLE32(r + 36, texture);
}

}  // namespace

std::vector<std::uint8_t> MatFileBytes(const TMatContents& mat) {
  const std::size_t pixel_bytes = mat.format == TMatPixelFormat::kIndexed ? 1 : 2;
  std::size_t size = kHeaderSize + kRecordSize * mat.textures.size();
  for (const TMatTextureBlock& block : mat.textures) {
    size += kBlockHeaderSize;
    for (std::size_t i = 0; i < block.levels.size(); ++i) {
      // Level i is (width >> i) × (height >> i) pixels. For example, a 64 × 32 indexed block needs
      // 2048, 512 and 128 bytes for levels 0 to 2, and a 16-bit block twice that.
      const std::size_t want =
          std::size_t{block.width >> i} * std::size_t{block.height >> i} * pixel_bytes;
      if (block.levels[i].size() != want) throw Exception("MAT texture level of the wrong size");
      size += want;
    }
  }

  std::vector<std::uint8_t> out(size);
  PutHeader(out.data(), mat);
  // Records start right after the header; after the loop, `at` sits at the first block's header.
  std::uint8_t* at = out.data() + kHeaderSize;
  for (std::size_t i = 0; i < mat.textures.size(); ++i, at += kRecordSize)
    PutRecord(at, mat.textures[i].flat_colour, static_cast<std::uint32_t>(i));
  for (const TMatTextureBlock& block : mat.textures) {
    PutLE32(at, block.width);
    PutLE32(at + 4, block.height);
    // TMaterial reads bit 0 of this word as the texture's transparent flag.
    PutLE32(at + 8, block.transparent ? 1 : 0);
    PutLE32(at + 12, 0);
    PutLE32(at + 16, 0);  // the colour key
    // The mip count at offset 20 matches the number of levels copied right after this header.
    PutLE32(at + 20, static_cast<std::uint32_t>(block.levels.size()));
    at += kBlockHeaderSize;
    for (const std::vector<std::uint8_t>& level : block.levels) {
      std::copy(level.begin(), level.end(), at);
      at += level.size();
    }
  }
  return out;
}

void SaveMatFile(const TMatContents& mat, const std::string& path) {
  ReplaceFileContents(path, MatFileBytes(mat), CreateFailure::kCannotCreateFile);
}
