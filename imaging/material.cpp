/*
 * Parses a MAT file held whole in memory into header fields, cel records and the positions of
 * texture blocks, and turns one cel's mip level into a bitmap or an RGBA picture. The constructor
 * runs ReadHeader, ReadRecords and ReadTextures in that order. Each stage stops at its first
 * problem and stores the message instead of throwing; only a wrong signature throws at once.
 * CelProblem later returns the first stored problem that stands in a given cel's way, so cels
 * before a cut in the file stay readable. A level's pixels are found by summing the sizes of
 * earlier levels, and 16-bit pixels are widened through byte tables or SSE2.
 */
#include "imaging/material.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "messages/message_report.h"
#include "platform/byte_order.h"
#include "platform/errors.h"

namespace {

// A file's size is only a claim until its bytes arrive (a container entry may state more than
// the container holds), so the buffer starts at most this large and grows with what is read.
constexpr std::size_t kFirstPiece = std::size_t{4} << 20;

constexpr const char* kMasksWarning =
    "The header's colour masks describe another 16-bit layout; decoded as the games do";

// The rest of the file, in a buffer that is not zeroed first: the read writes every byte kept.
TMaterial::TBytes ReadRest(TFile& file) {
  // A position past the stated size gives a negative remainder, which reads nothing.
  const std::int64_t stated = std::int64_t{file.Size()} - file.Position();
  const std::size_t size = static_cast<std::size_t>(std::max<std::int64_t>(0, stated));
  TMaterial::TBytes bytes;
  std::size_t capacity = 0;
  while (bytes.size < size) {
    if (bytes.size == capacity) {
      // Capacity doubles from kFirstPiece but never exceeds the stated size. For example, a stated
      // 10 MiB file reads into blocks of 4, then 8, then 10 MiB.
      capacity = std::min(size, std::max(kFirstPiece, 2 * capacity));
      auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
      // Only the bytes read so far are carried into the larger block.
      std::copy_n(bytes.data.get(), bytes.size, grown.get());
      bytes.data = std::move(grown);
    }
    const std::size_t want = capacity - bytes.size;
    const std::int32_t got =
        file.ReadBlock(bytes.data.get() + bytes.size, static_cast<std::int32_t>(want));
    // A negative result from ReadBlock counts as nothing read. A short read means the data ended
    // early, so the loop stops and `size` holds only what arrived.
    bytes.size += static_cast<std::size_t>(std::max(got, 0));
    if (got < static_cast<std::int32_t>(want)) break;
  }
  return bytes;
}

TMaterial::TBytes CopyOf(const std::vector<std::uint8_t>& bytes) {
  TMaterial::TBytes copy{std::make_unique_for_overwrite<std::uint8_t[]>(bytes.size()),
                         bytes.size()};
  std::copy(bytes.begin(), bytes.end(), copy.data.get());
  return copy;
}

// For example, Counted(1, "cel") gives "1 cel" and Counted(3, "cel") gives "3 cels".
std::string Counted(std::int64_t count, const char* thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// More bytes than any file holds: sums of level sizes stop growing here, so they never wrap.
constexpr std::uint64_t kBeyondAnyFile = std::uint64_t{1} << 60;

// Level `level` of a side: halved once per level, down to nothing.
std::uint64_t LevelSide(std::uint32_t side, std::uint64_t level) {
  // Shifting a 32-bit value by 32 or more is undefined, so those levels are 0 wide. For example,
  // side 256 at level 3 is 32.
  return level < 32 ? side >> level : 0;
}

std::uint64_t LevelBytes(const TMatTexture& texture, std::uint64_t level, int bytes_per_pixel) {
  const std::uint64_t pixels = LevelSide(texture.width, level) * LevelSide(texture.height, level);
  // The pixel count of two 32-bit sides fits 64 bits, and capping it before the multiply keeps the
  // byte count from overflowing as well.
  return std::min(pixels, kBeyondAnyFile) * static_cast<std::uint64_t>(bytes_per_pixel);
}

// The bytes of the levels before `end`, at most kBeyondAnyFile. Levels from 32 on hold no pixels.
std::uint64_t LevelsBytes(const TMatTexture& texture, std::uint64_t end, int bytes_per_pixel) {
  std::uint64_t total = 0;
  for (std::uint64_t level = 0; level < std::min<std::uint64_t>(end, 32); ++level) {
    // The sum is capped on every step, so huge levels end at kBeyondAnyFile rather than wrapping;
    // callers compare the result with the bytes left in the file.
    total = std::min(total + LevelBytes(texture, level, bytes_per_pixel), kBeyondAnyFile);
  }
  return total;
}

// A 5- or 6-bit channel widened to 8 bits by repeating its top bits, so that full stays 255.
constexpr std::uint32_t Widen5(std::uint32_t v) {
  // For example, 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
  return (v << 3) | (v >> 2);
}
constexpr std::uint32_t Widen6(std::uint32_t v) {
  // For example, 63 becomes 252 | 3 = 255.
  return (v << 2) | (v >> 4);
}

// One 16-bit pixel as red, green, blue and alpha in the bytes of a word, red lowest.
constexpr std::uint32_t Rgb565(std::uint32_t v) {
  // Red comes from bits 15–11 into the lowest byte, green from bits 10–5 into the next, and blue
  // from bits 4–0 into the third; alpha is always 255. For example, 0xF800 gives 0xFF0000FF.
  return Widen5(v >> 11) | Widen6((v >> 5) & 63) << 8 | Widen5(v & 31) << 16 | 0xFF000000u;
}
constexpr std::uint32_t Argb1555(std::uint32_t v) {
  // Bit 15 picks alpha 255 or 0. For example, 0x7C00 gives 0x000000FF and 0xFC00 gives 0xFF0000FF.
  return Widen5((v >> 10) & 31) | Widen5((v >> 5) & 31) << 8 | Widen5(v & 31) << 16 |
         ((v & 0x8000) ? 0xFF000000u : 0);
}

// Every bit of a widened pixel copies one bit of the word or is constant, so a pixel is the OR of
// what its low byte and its high byte give alone: two tables of 256 in place of 65536 entries.
struct TPixelTables {
  std::array<std::uint32_t, 256> low;
  std::array<std::uint32_t, 256> high;
};

template <std::uint32_t (*Decode)(std::uint32_t)>
constexpr TPixelTables MakeTables() {
  TPixelTables tables{};
  for (std::uint32_t b = 0; b < 256; ++b) {
    // The low table decodes words whose high byte is 0, and the high table words whose low byte is
    // 0. Alpha's constant bits appear in both, so ORing them keeps them. For example, with RGB565
    // the word 0x07E0 gives low[0xE0] | high[0x07] = 0xFF001C00 | 0xFF00E300 = 0xFF00FF00.
    tables.low[b] = Decode(b);
    tables.high[b] = Decode(b << 8);
  }
  return tables;
}

constexpr TPixelTables kRgb565Tables = MakeTables<Rgb565>();
constexpr TPixelTables kArgb1555Tables = MakeTables<Argb1555>();

#if defined(__SSE2__) || defined(_M_X64)
// Eight pixels at a time, as Rgb565 and Argb1555 decode one; x86 is little-endian like the file.
// Returns how many pixels it decoded: a multiple of eight, the rest left to the tables.
std::size_t DecodeWordsEightAtATime(bool argb1555, const std::uint8_t* in, std::size_t count,
                                    std::uint8_t* out) {
  const __m128i five = _mm_set1_epi16(31);
  const __m128i six = _mm_set1_epi16(63);
  const __m128i low_byte = _mm_set1_epi16(0xFF);
  const auto widen5 = [](__m128i v) {
    return _mm_or_si128(_mm_slli_epi16(v, 3), _mm_srli_epi16(v, 2));
  };
  std::size_t i = 0;
  // The loop stops when fewer than eight words remain. For example, a count of 21 decodes 16 here
  // and leaves 5 for DecodeWords.
  for (; i + 8 <= count; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i));
    __m128i red, green, alpha;
    if (argb1555) {
      red = widen5(_mm_and_si128(_mm_srli_epi16(v, 10), five));
      green = widen5(_mm_and_si128(_mm_srli_epi16(v, 5), five));
      // An arithmetic shift by 15 spreads bit 15 over the whole lane, giving 0xFFFF or 0; the mask
      // then keeps 255 or 0.
      alpha = _mm_and_si128(_mm_srai_epi16(v, 15), low_byte);
    } else {
      // A logical shift by 11 leaves only the five red bits, so no mask is needed.
      red = widen5(_mm_srli_epi16(v, 11));
      const __m128i g = _mm_and_si128(_mm_srli_epi16(v, 5), six);
      green = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
      alpha = low_byte;
    }
    const __m128i blue = widen5(_mm_and_si128(v, five));
    // Each lane now holds red low and green high, and the lanes of blue_alpha hold blue low and
    // alpha high. Interleaving the two below gives each pixel the bytes red, green, blue, alpha,
    // the same order the table path writes.
    const __m128i red_green = _mm_or_si128(red, _mm_slli_epi16(green, 8));
    const __m128i blue_alpha = _mm_or_si128(blue, _mm_slli_epi16(alpha, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i),
                     _mm_unpacklo_epi16(red_green, blue_alpha));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 16),
                     _mm_unpackhi_epi16(red_green, blue_alpha));
  }
  return i;
}
#else
// Without SSE2 nothing is decoded here, and the table loop handles every pixel.
std::size_t DecodeWordsEightAtATime(bool, const std::uint8_t*, std::size_t, std::uint8_t*) {
  return 0;
}
#endif

void DecodeWords(bool argb1555, const std::uint8_t* in, std::size_t count, std::uint8_t* out) {
  const TPixelTables& tables = argb1555 ? kArgb1555Tables : kRgb565Tables;
  // The table loop starts where the vector loop stopped.
  for (std::size_t i = DecodeWordsEightAtATime(argb1555, in, count, out); i < count; ++i) {
    PutLE32(out + 4 * i, tables.low[in[2 * i]] | tables.high[in[2 * i + 1]]);
  }
}

// One level of one cel as an image source, so that its bitmap is built exactly as TMAT's is.
class TLevelSource final : public TImageSource {
 public:
  // `pixels` null: every pixel is `fill`.
  TLevelSource(TImageInfo size, const std::uint8_t* pixels, std::uint8_t fill)
      : next_(pixels), fill_(fill) {
    // info_ belongs to the base class, so it is assigned in the body rather than in the
    // initialiser list.
    info_ = size;
  }

 protected:
  void ReadRow(std::uint8_t* row) override {
    // LevelPixels returns null for a cel without a texture, and every row of such a cel is its
    // colour index.
    if (next_ == nullptr) {
      std::memset(row, fill_, info_.width);
      return;
    }
    std::memcpy(row, next_, info_.width);
    // Rows are contiguous with no padding, so the next row starts width bytes on.
    next_ += info_.width;
  }

 private:
  const std::uint8_t* next_;
  std::uint8_t fill_;
};

}  // namespace

const char* FormatText(TTextureFormat format) {
  switch (format) {
    case TTextureFormat::kColour:
      return "colour";
    case TTextureFormat::kIndexed:
      return "8-bit";
    case TTextureFormat::kIndexedTransparent:
      return "8-bit transparent";
    case TTextureFormat::kRgb565:
      return "16-bit 565";
    case TTextureFormat::kArgb1555:
      return "16-bit 1555";
  }
  // This is reached only for a value outside the enumeration.
  return "";
}

TMaterial::TMaterial(TFile& file) : TMaterial(ReadRest(file)) {}

TMaterial::TMaterial(const std::vector<std::uint8_t>& bytes) : TMaterial(CopyOf(bytes)) {}

TMaterial::TMaterial(TBytes bytes)
    : storage_(std::move(bytes)), bytes_(storage_.data.get(), storage_.size) {
  // Each stage runs only if the one before left no problem, and a colour MAT has no texture blocks
  // to read.
  ReadHeader();
  if (!header_problem_.empty()) return;
  const std::size_t record_size = colour_ ? kColourRecordSize : kTextureRecordSize;
  ReadRecords(record_size);
  if (colour_ || !records_problem_.empty()) return;
  // Blocks start right after the last record. For example, 3 texture records put block 0 at
  // kHeaderSize + 3 × kTextureRecordSize.
  ReadTextures(kHeaderSize + records_.size() * record_size);
}

void TMaterial::ReadHeader() {
  // Of the parsing checks, only this one throws; every later problem is kept as text for
  // CelProblem.
  if (bytes_.size() < 4 || std::memcmp(bytes_.data(), "MAT ", 4) != 0) {
    throw Exception("Not a MAT file");
  }
  if (bytes_.size() < kHeaderSize) {
    header_problem_ = "MAT file is cut short: its header needs " + std::to_string(kHeaderSize) +
                      " bytes, the file holds " + std::to_string(bytes_.size());
    return;
  }
  const std::uint8_t* header = bytes_.data();
  // As TMAT reads it: type 0 is a colour MAT, every other value a texture MAT.
  colour_ = GetLE32(header + 8) == 0;
  const std::uint32_t bits = GetLE32(header + 24);
  // Only 16, 24 and 32 are taken from a texture MAT's header; any other value leaves bits_ as it
  // was.
  if (!colour_ && (bits == 16 || bits == 24 || bits == 32)) bits_ = static_cast<int>(bits);
  // These are the words after the bit count, in the order Layout in mat_writer.cpp writes them:
  // the bits, shifts and losses of red, green and blue, then those of alpha.
  for (std::size_t i = 0; i < masks_.size(); ++i) masks_[i] = GetLE32(header + 28 + 4 * i);
  const std::int32_t records = GetLE32Signed(header + 12);
  texture_count_ = GetLE32Signed(header + 16);
  // The texture count is judged only when blocks are read, so a colour MAT never looks at it.
  if (records < 0) {
    header_problem_ = "MAT file is damaged: its header names " + Counted(records, "cel");
    return;
  }
  cel_count_ = records;
}

void TMaterial::ReadRecords(std::size_t record_size) {
  // ReadHeader has ensured at least kHeaderSize bytes, so this cannot underflow, and only whole
  // records count. For example, with a record size of 40, 100 bytes after the header give 2
  // records.
  const std::size_t room = (bytes_.size() - kHeaderSize) / record_size;
  const std::size_t present = std::min(room, static_cast<std::size_t>(cel_count_));
  records_.resize(present);
  for (std::size_t i = 0; i < present; ++i) {
    const std::uint8_t* record = bytes_.data() + kHeaderSize + i * record_size;
    // Only the low byte of the record's second word is kept as the colour index.
    records_[i].colour_index = record[4];
    if (!colour_) records_[i].texture = GetLE32Signed(record + 36);
  }
  if (present < static_cast<std::size_t>(cel_count_)) {
    records_problem_ = "MAT file is cut short: it holds the records of " + std::to_string(present) +
                       " of its " + Counted(cel_count_, "cel");
  }
}

void TMaterial::ReadTextures(std::size_t first_block) {
  if (texture_count_ < 0) {
    textures_problem_ =
        "MAT file is damaged: its header names " + Counted(texture_count_, "texture");
    return;
  }
  const int bytes_per_pixel = bits_ / 8;
  std::size_t at = first_block;
  // Every block takes at least its header, so the loop ends with the file whatever the count.
  for (std::int64_t t = 0; t < texture_count_; ++t) {
    // `at` never passes the end, because a block is stepped over only after it fits, so this
    // subtraction cannot wrap.
    if (bytes_.size() - at < kTextureHeaderSize) {
      textures_problem_ =
          "MAT file is cut short: the file ends before texture " + std::to_string(t);
      textures_missing_from_ = static_cast<std::size_t>(t);
      return;
    }
    const std::uint8_t* header = bytes_.data() + at;
    TMatTexture texture;
    texture.width = GetLE32(header);
    texture.height = GetLE32(header + 4);
    texture.transparent = (GetLE32(header + 8) & 1) != 0;
    texture.colour_key = GetLE32(header + 16);
    // A stated mip count of 0 is read as one level.
    texture.mip_count = std::max<std::uint32_t>(1, GetLE32(header + 20));
    texture.pixels = at + kTextureHeaderSize;
    const std::uint64_t size = LevelsBytes(texture, texture.mip_count, bytes_per_pixel);
    // pixels is at most the file size here, because the check above left room for the block
    // header.
    texture.whole = size <= bytes_.size() - texture.pixels;
    textures_.push_back(texture);
    // The partial texture stays in textures_, so FirstPicture can still show what the file holds
    // of it; textures_missing_from_ marks it and every later texture as unusable.
    if (!texture.whole) {
      textures_problem_ =
          "MAT file is cut short: the file ends inside texture " + std::to_string(t);
      textures_missing_from_ = static_cast<std::size_t>(t);
      return;
    }
    at = texture.pixels + static_cast<std::size_t>(size);
  }
  // When every block is whole, no texture is marked missing.
  textures_missing_from_ = textures_.size();
  // Bit 0 of the header's kind word announces a palette after the last block, and the palette is
  // kept only when all kPaletteSize bytes are there.
  const bool announces_palette = (GetLE32(bytes_.data() + 8) & 1) != 0;
  if (announces_palette && bytes_.size() - at >= kPaletteSize) {
    TPalette palette;
    std::copy_n(bytes_.data() + at, kPaletteSize, palette.begin());
    palette_ = palette;
  }
}

// The checks run in the order parsing stopped, so the message names the first thing between this
// cel and its pixels. For example, if the file was cut inside texture 3, a cel showing texture 5
// gets textures_problem_, while a cel showing texture 1 gets none.
std::string TMaterial::CelProblem(int cel) const {
  if (!header_problem_.empty()) return header_problem_;
  if (cel < 0 || cel >= cel_count_) {
    return "Cel " + std::to_string(cel) + " is out of range: the MAT holds " +
           Counted(cel_count_, "cel");
  }
  const auto index = static_cast<std::size_t>(cel);
  // A colour MAT needs only the cel's own record.
  if (colour_) return index < records_.size() ? std::string() : records_problem_;
  // Without all their records the texture blocks cannot be found.
  if (!records_problem_.empty()) return records_problem_;
  // 24- and 32-bit headers pass ReadHeader but are refused here, cel by cel.
  if (bits_ != 8 && bits_ != 16) return std::to_string(bits_) + "-bit textures are not supported";
  if (texture_count_ < 0) return textures_problem_;
  const std::int32_t texture = records_[index].texture;
  if (texture < 0 || texture >= texture_count_) {
    return "MAT file is damaged: cel " + std::to_string(cel) + " shows texture " +
           std::to_string(texture) + ", the MAT holds " + Counted(texture_count_, "texture");
  }
  if (static_cast<std::size_t>(texture) >= textures_missing_from_) return textures_problem_;
  return SizeProblem(static_cast<std::size_t>(texture));
}

std::string TMaterial::SizeProblem(std::size_t texture) const {
  const TMatTexture& block = textures_[texture];
  // Sides above 0xFFFF cannot fit TImageInfo's 16-bit fields, which TextureCel narrows them to.
  if (block.width <= 0xFFFF && block.height <= 0xFFFF) return {};
  return "Texture " + std::to_string(texture) +
         " is too large to show: " + std::to_string(block.width) + " x " +
         std::to_string(block.height) + " pixels";
}

TMatCel TMaterial::Cel(int cel) const {
  if (const std::string problem = CelProblem(cel); !problem.empty()) throw Exception(problem);
  const Record& record = records_[static_cast<std::size_t>(cel)];
  TMatCel shown;
  if (colour_) {
    shown.format = TTextureFormat::kColour;
    shown.size = {kColourSide, kColourSide};
    shown.colour_index = record.colour_index;
    return shown;
  }
  return TextureCel(static_cast<std::size_t>(record.texture));
}

TMatCel TMaterial::TextureCel(std::size_t texture) const {
  const TMatTexture& block = textures_[texture];
  TMatCel shown;
  shown.texture = static_cast<int>(texture);
  if (bits_ == 16) {
    shown.format = block.transparent ? TTextureFormat::kArgb1555 : TTextureFormat::kRgb565;
  } else {
    shown.format =
        block.transparent ? TTextureFormat::kIndexedTransparent : TTextureFormat::kIndexed;
  }
  // Every path here has passed SizeProblem, so both casts keep their values.
  shown.size = {static_cast<std::uint16_t>(block.width), static_cast<std::uint16_t>(block.height)};
  shown.mip_count = block.mip_count;
  return shown;
}

// This is true only when the first cel's texture is the one the file ends inside: its block header
// was read, but its pixels run past the end.
bool TMaterial::FirstCelCutInsideItsPixels() const {
  if (!header_problem_.empty() || colour_ || records_.empty() || !records_problem_.empty() ||
      (bits_ != 8 && bits_ != 16)) {
    return false;
  }
  const std::int32_t texture = records_[0].texture;
  return texture >= 0 && texture < texture_count_ &&
         static_cast<std::size_t>(texture) == textures_missing_from_ &&
         textures_missing_from_ < textures_.size();
}

TFirstPicture TMaterial::FirstPicture() const {
  // With a header problem, Cel(0) below throws that problem instead.
  if (header_problem_.empty() && cel_count_ == 0) {
    throw Exception("MAT file is damaged: its header names 0 cels");
  }
  TFirstPicture first;
  if (!FirstCelCutInsideItsPixels()) {
    first.cel = Cel(0);
    // A cel with no texture, a colour cel, has no pixel bytes to locate.
    if (first.cel.texture < 0) return first;
    first.pixels = textures_[static_cast<std::size_t>(first.cel.texture)].pixels;
    // Only level 0 counts. For example, a 64 × 64 16-bit cel is 8192 bytes, all of them present.
    first.size = std::size_t{first.cel.size.width} * first.cel.size.height *
                 static_cast<std::size_t>(bits_ / 8);
    first.present = first.size;
    return first;
  }
  const auto texture = static_cast<std::size_t>(records_[0].texture);
  if (const std::string problem = SizeProblem(texture); !problem.empty()) throw Exception(problem);
  const TMatTexture& block = textures_[texture];
  first.cel = TextureCel(texture);
  first.pixels = block.pixels;
  first.size = std::size_t{block.width} * block.height * static_cast<std::size_t>(bits_ / 8);
  // For example, a 256 × 256 8-bit texture whose pixels start 1000 bytes before the end has a size
  // of 65536, 1000 bytes present and 64536 missing; this is accepted only up to
  // kMaxMissingPixelBytes.
  const std::size_t held = bytes_.size() - block.pixels;
  first.present = std::min(first.size, held);
  if (first.Missing() > static_cast<std::size_t>(kMaxMissingPixelBytes)) {
    throw Exception("MAT file is cut short: a " + std::to_string(block.width) + " x " +
                    std::to_string(block.height) + " texture needs " + std::to_string(first.size) +
                    " bytes, the file holds " + std::to_string(held));
  }
  return first;
}

TImageInfo TMaterial::LevelSize(int cel, int level) const {
  TMatCel shown;
  TImageInfo size;
  LevelPixels(cel, level, shown, size);
  return size;
}

const std::uint8_t* TMaterial::LevelPixels(int cel, int level, TMatCel& shown,
                                           TImageInfo& size) const {
  shown = Cel(cel);
  // The sign is tested first, so the unsigned cast only ever sees levels of 0 or more.
  if (level < 0 || static_cast<std::uint32_t>(level) >= shown.mip_count) {
    throw Exception("Mip level " + std::to_string(level) + " is out of range: cel " +
                    std::to_string(cel) + " holds " + Counted(shown.mip_count, "mip level"));
  }
  if (shown.texture < 0) {
    size = shown.size;
    return nullptr;
  }
  const TMatTexture& texture = textures_[static_cast<std::size_t>(shown.texture)];
  const auto step = static_cast<std::uint64_t>(level);
  size = {static_cast<std::uint16_t>(LevelSide(texture.width, step)),
          static_cast<std::uint16_t>(LevelSide(texture.height, step))};
  // Earlier levels are skipped by their summed sizes. For example, level 2 of a 64 × 64 8-bit
  // texture starts 4096 + 1024 = 5120 bytes into its pixels.
  return bytes_.data() + texture.pixels + LevelsBytes(texture, step, bits_ / 8);
}

std::unique_ptr<TBitmap8> TMaterial::IndexedPicture(int cel, int level,
                                                    const TPalette& palette) const {
  TMatCel shown;
  TImageInfo size;
  const std::uint8_t* pixels = LevelPixels(cel, level, shown, size);
  // This runs after LevelPixels, so a cel's own problem is reported before the bit depth.
  if (bits_ != 8) throw Exception("Cel " + std::to_string(cel) + " is not an 8-bit texture");
  TLevelSource source(size, pixels, shown.colour_index);
  source.SetPalette(palette);
  return source.GetBitmap();
}

TRgbaImage TMaterial::TrueColourPicture(int cel, int level) const {
  TMatCel shown;
  TImageInfo size;
  const std::uint8_t* pixels = LevelPixels(cel, level, shown, size);
  if (bits_ != 16) throw Exception("Cel " + std::to_string(cel) + " is not a 16-bit texture");
  // The warning is given at most once a material, the first time a 16-bit picture whose header
  // masks differ is decoded.
  if (!masks_warned_ && MasksDisagree(shown.format)) {
    masks_warned_ = true;
    ReportMessage(TMessageKind::kWarning, kMasksWarning);
  }
  TRgbaImage image;
  image.width = size.width;
  image.height = size.height;
  const std::size_t count = std::size_t{size.width} * size.height;
  // Each piece is decoded into a buffer that stays in the cache and then appended, so the picture's
  // memory is written once, never zeroed first.
  constexpr std::size_t kPiece = 4096;
  std::array<std::uint8_t, 4 * kPiece> buffer;
  // With the full size reserved first, the inserts below never reallocate.
  image.pixels.reserve(4 * count);
  for (std::size_t done = 0; done < count;) {
    const std::size_t piece = std::min(kPiece, count - done);
    // Each piece starts 2 × done bytes into the input, since input words are 2 bytes and output
    // pixels are 4.
    DecodeWords(shown.format == TTextureFormat::kArgb1555, pixels + 2 * done, piece, buffer.data());
    image.pixels.insert(image.pixels.end(), buffer.data(), buffer.data() + 4 * piece);
    done += piece;
  }
  return image;
}

std::optional<std::uint8_t> TMaterial::TransparentIndex(int cel) const {
  // A cel with any problem, a colour MAT or a 16-bit texture has no transparent index.
  if (!CelProblem(cel).empty() || colour_ || bits_ != 8) return std::nullopt;
  const TMatTexture& texture =
      textures_[static_cast<std::size_t>(records_[static_cast<std::size_t>(cel)].texture)];
  // A colour key above 255 cannot name a palette index.
  if (!texture.transparent || texture.colour_key > 0xFF) return std::nullopt;
  return static_cast<std::uint8_t>(texture.colour_key);
}

bool TMaterial::MasksDisagree(TTextureFormat format) const {
  // All-zero masks, as the writer leaves them for 8-bit files, state nothing and so cannot
  // disagree.
  if (std::all_of(masks_.begin(), masks_.end(), [](std::uint32_t v) { return v == 0; })) {
    return false;
  }
  // Bits and shifts of red, green and blue, then the alpha bits and shift; losses only repeat
  // what the bits say.
  using Layout = std::array<std::uint32_t, 8>;
  // Alpha's shift counts only when alpha has bits, so a 565 header with a stray alpha shift still
  // matches.
  const Layout header = {masks_[0], masks_[1], masks_[2], masks_[3],
                         masks_[4], masks_[5], masks_[9], masks_[9] ? masks_[10] : 0};
  // For example, a header stating 5, 6 and 5 bits at shifts 11, 5 and 0 with no alpha matches the
  // RGB565 layout.
  const Layout games = format == TTextureFormat::kArgb1555 ? Layout{5, 5, 5, 10, 5, 0, 1, 15}
                                                           : Layout{5, 6, 5, 11, 5, 0, 0, 0};
  return header != games;
}
