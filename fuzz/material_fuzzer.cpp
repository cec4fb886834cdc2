// The whole-MAT reader on any bytes: either "Not a MAT file", or a reader whose texture blocks, cel
// problems and decoded pixels all agree with what the layout puts in the file, worked out here on
// its own from the bytes alone. Each decoded pixel is checked against the file. Anything else (a
// crash, a sanitizer report, another exception, a disagreement) is a finding.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "imaging/material.h"
#include "imaging/palette.h"
#include "platform/errors.h"
#include "vfs/memory_file.h"

namespace {

// Enough to meet every branch without slowing each run down on absurd headers.
constexpr int kMaxCelsChecked = 20;
constexpr std::uint32_t kMaxLevelsChecked = 8;
// Decoding is the costly part: an input decodes the levels of a window of its cels, and where the
// window starts goes with the bytes, so that across a run every cel is decoded.
constexpr int kCelsDecoded = 4;
constexpr std::uint64_t kMaxPixelsDecoded = std::uint64_t{1} << 12;

[[noreturn]] void Mismatch(const std::string& what) {
  std::fprintf(stderr, "material_fuzzer: %s\n", what.c_str());
  std::abort();
}

std::uint32_t Le32(std::span<const std::uint8_t> in, std::size_t at) {
  return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8 |
         static_cast<std::uint32_t>(in[at + 2]) << 16 |
         static_cast<std::uint32_t>(in[at + 3]) << 24;
}

using Wide = unsigned __int128;

Wide Side(std::uint32_t side, std::uint32_t level) {
  return level < 32 ? side >> level : 0;
}

// The bytes of the levels before `end`, without any bound: 128 bits hold them all.
Wide LevelsBytes(std::uint32_t width, std::uint32_t height, std::uint32_t end, int depth) {
  Wide total = 0;
  for (std::uint32_t level = 0; level < std::min<std::uint32_t>(end, 33); ++level)
    total += Side(width, level) * Side(height, level) * static_cast<Wide>(depth);
  return total;
}

struct Block {
  std::uint32_t width, height, mips, key;
  bool transparent, whole;
  std::size_t pixels;
};

// What the layout says, from the bytes alone.
struct Layout {
  bool header_whole = false;
  bool colour = false;
  int bits = 8;
  std::int32_t records = 0;  // as the header names them
  std::size_t records_in_file = 0;
  std::int32_t texture_count = 0;
  std::vector<Block> blocks;
  std::size_t whole_blocks = 0;        // the blocks before the first one the file cuts
  std::optional<std::size_t> palette;  // its offset
};

Layout Read(std::span<const std::uint8_t> in) {
  Layout l;
  if (in.size() < 76) return l;
  l.header_whole = true;
  const std::uint32_t type = Le32(in, 8);
  l.colour = type == 0;
  const std::uint32_t bits = Le32(in, 24);
  if (!l.colour && (bits == 16 || bits == 24 || bits == 32)) l.bits = static_cast<int>(bits);
  l.records = static_cast<std::int32_t>(Le32(in, 12));
  l.texture_count = static_cast<std::int32_t>(Le32(in, 16));
  if (l.records < 0) return l;
  const std::size_t record_size = l.colour ? 24 : 40;
  l.records_in_file =
      std::min<std::size_t>(static_cast<std::size_t>(l.records), (in.size() - 76) / record_size);
  if (l.colour || l.records_in_file < static_cast<std::size_t>(l.records)) return l;
  std::size_t at = 76 + record_size * l.records_in_file;
  std::int64_t t = 0;
  for (; t < l.texture_count; ++t) {
    if (in.size() - at < 24) break;
    Block b{Le32(in, at),
            Le32(in, at + 4),
            std::max<std::uint32_t>(1, Le32(in, at + 20)),
            Le32(in, at + 16),
            (Le32(in, at + 8) & 1) != 0,
            false,
            at + 24};
    const Wide size = LevelsBytes(b.width, b.height, b.mips, l.bits / 8);
    b.whole = size <= in.size() - b.pixels;
    l.blocks.push_back(b);
    if (!b.whole) break;
    ++l.whole_blocks;
    at = b.pixels + static_cast<std::size_t>(size);
  }
  if (t == l.texture_count && (type & 1) && in.size() - at >= 768) l.palette = at;
  return l;
}

// The block a cel shows, or none when the cel cannot be shown.
std::optional<int> Shown(std::span<const std::uint8_t> in, const Layout& l, int cel) {
  if (!l.header_whole || l.records < 0 || cel >= l.records) return std::nullopt;
  if (static_cast<std::size_t>(cel) >= l.records_in_file) return std::nullopt;
  if (l.colour) return -1;
  if (l.records_in_file < static_cast<std::size_t>(l.records)) return std::nullopt;
  if (l.bits != 8 && l.bits != 16) return std::nullopt;
  const auto t = static_cast<std::int32_t>(Le32(in, 76 + 40 * static_cast<std::size_t>(cel) + 36));
  if (t < 0 || t >= l.texture_count || static_cast<std::size_t>(t) >= l.whole_blocks)
    return std::nullopt;
  const Block& b = l.blocks[static_cast<std::size_t>(t)];
  if (b.width > 0xFFFF || b.height > 0xFFFF) return std::nullopt;
  return t;
}

// The colour the games give a 16-bit word: each channel's bits repeated down to 8 bits.
std::array<std::uint8_t, 4> Word(std::uint16_t v, bool transparent) {
  const auto five = [](unsigned c) { return static_cast<std::uint8_t>(c << 3 | c >> 2); };
  if (transparent) {
    return {five(v >> 10 & 31), five(v >> 5 & 31), five(v & 31),
            static_cast<std::uint8_t>(v >> 15 ? 255 : 0)};
  }
  const unsigned g = v >> 5 & 63;
  return {five(v >> 11), static_cast<std::uint8_t>(g << 2 | g >> 4), five(v & 31), 255};
}

void CheckLevel(std::span<const std::uint8_t> in, const Layout& l, const TMaterial& material,
                int cel, const Block* block, std::uint32_t level) {
  const std::uint32_t width = block ? static_cast<std::uint32_t>(Side(block->width, level)) : 64;
  const std::uint32_t height = block ? static_cast<std::uint32_t>(Side(block->height, level)) : 64;
  const TImageInfo size = material.LevelSize(cel, static_cast<int>(level));
  if (size.width != width || size.height != height) Mismatch("level size");
  if (std::uint64_t{width} * height > kMaxPixelsDecoded) return;
  const std::size_t first =
      block ? block->pixels + static_cast<std::size_t>(
                                  LevelsBytes(block->width, block->height, level, l.bits / 8))
            : 0;
  if (l.bits == 16) {
    const TRgbaImage image = material.TrueColourPicture(cel, static_cast<int>(level));
    if (image.width != static_cast<int>(width) || image.height != static_cast<int>(height))
      Mismatch("true-colour size");
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        const std::size_t at = first + 2 * (std::size_t{y} * width + x);
        const auto want =
            Word(static_cast<std::uint16_t>(in[at] | in[at + 1] << 8), block->transparent);
        if (std::memcmp(image.Row(static_cast<int>(y)) + 4 * x, want.data(), 4) != 0)
          Mismatch("true-colour pixel differs from the file");
      }
    }
    return;
  }
  const auto bitmap = material.IndexedPicture(cel, static_cast<int>(level), DefaultPalette);
  if (bitmap->Width() != static_cast<int>(width) || bitmap->Height() != static_cast<int>(height))
    Mismatch("bitmap size");
  const std::uint8_t colour = l.colour ? in[76 + 24 * static_cast<std::size_t>(cel) + 4] : 0;
  const std::vector<std::uint8_t> colour_row(width, colour);
  for (std::uint32_t y = 0; y < height && width > 0; ++y) {
    const std::uint8_t* want = block ? &in[first + std::size_t{y} * width] : colour_row.data();
    if (std::memcmp(bitmap->ScanLine(static_cast<int>(y)), want, width) != 0)
      Mismatch("pixel differs from the file");
  }
}

// What the first picture is, as the open command takes it: cel 0 at full size, also from a block
// that the file cuts inside its pixels (as far as they go), when nothing else stops it; or none.
struct First {
  std::optional<int> block;  // -1 for a colour MAT
  std::size_t size = 0, present = 0;
};

std::optional<First> FirstOf(std::span<const std::uint8_t> in, const Layout& l) {
  if (!l.header_whole || l.records <= 0) return std::nullopt;
  First first;
  if (const std::optional<int> shown = Shown(in, l, 0)) {
    first.block = *shown;
    if (*shown >= 0) {
      const Block& b = l.blocks[static_cast<std::size_t>(*shown)];
      first.size = std::size_t{b.width} * b.height * static_cast<std::size_t>(l.bits / 8);
      first.present = first.size;
    }
    return first;
  }
  if (l.colour || l.records_in_file < static_cast<std::size_t>(l.records)) return std::nullopt;
  if (l.bits != 8 && l.bits != 16) return std::nullopt;
  const auto t = static_cast<std::int32_t>(Le32(in, 76 + 36));
  if (t < 0 || t >= l.texture_count || static_cast<std::size_t>(t) != l.whole_blocks ||
      l.whole_blocks >= l.blocks.size()) {
    return std::nullopt;
  }
  const Block& b = l.blocks[l.whole_blocks];
  if (b.width > 0xFFFF || b.height > 0xFFFF) return std::nullopt;
  first.block = t;
  first.size = std::size_t{b.width} * b.height * static_cast<std::size_t>(l.bits / 8);
  first.present = std::min(first.size, in.size() - b.pixels);
  if (first.size - first.present > std::size_t{16} * 1024 * 1024) return std::nullopt;
  return first;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> in(data, size);
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::optional<TMaterial> material;
  try {
    TMemoryFile file("fuzz.mat", bytes);
    material.emplace(file);
  } catch (const Exception& error) {
    if (size >= 4 && std::memcmp(data, "MAT ", 4) == 0) Mismatch(error.what());
    if (std::string(error.what()) != "Not a MAT file") Mismatch(error.what());
    return 0;
  }
  if (size < 4 || std::memcmp(data, "MAT ", 4) != 0) Mismatch("a reader for bytes without MAT ");

  const Layout l = Read(in);
  if (material->IsColourMat() != (l.header_whole && l.colour)) Mismatch("kind");
  if (material->CelsInFile() != static_cast<int>(l.records_in_file)) Mismatch("cels in the file");
  const auto& textures = material->Textures();
  if (textures.size() != l.blocks.size()) Mismatch("texture block count");
  for (std::size_t i = 0; i < textures.size(); ++i) {
    const TMatTexture& t = textures[i];
    const Block& b = l.blocks[i];
    if (t.width != b.width || t.height != b.height || t.mip_count != b.mips ||
        t.transparent != b.transparent || t.colour_key != b.key || t.whole != b.whole ||
        t.pixels != b.pixels) {
      Mismatch("texture block header");
    }
  }
  if (material->Palette().has_value() != l.palette.has_value()) Mismatch("palette presence");
  if (l.palette && std::memcmp(material->Palette()->data(), data + *l.palette, 768) != 0)
    Mismatch("palette bytes");

  const int cels = static_cast<int>(
      std::min<std::int64_t>(std::int64_t{material->CelCount()} + 1, kMaxCelsChecked));
  // Each refusal is an exception, which costs the sanitizers' bookkeeping of stack frames more
  // than all the rest of a run: one is raised an input, by the first cel that shows it; inputs of
  // even size raise an unreadable cel's, the others a level's beyond the last.
  bool unreadable_raised = size % 2 != 0;
  bool beyond_raised = size % 2 == 0;
  const int first_decoded = static_cast<int>(size % static_cast<std::size_t>(cels + 1)) - 1;
  const auto decoded = [&](int cel) {
    return (cel - first_decoded + cels + 1) % (cels + 1) < kCelsDecoded;
  };
  const std::optional<First> first = FirstOf(in, l);
  try {
    const TFirstPicture picture = material->FirstPicture();
    if (!first) Mismatch("a first picture where the layout has none");
    if (picture.cel.texture != *first->block || picture.size != first->size ||
        picture.present != first->present ||
        (*first->block >= 0 &&
         picture.pixels != l.blocks[static_cast<std::size_t>(*first->block)].pixels)) {
      Mismatch("first picture");
    }
  } catch (const Exception& error) {
    if (first) Mismatch(std::string("first picture: ") + error.what());
  }
  for (int cel = -1; cel < cels; ++cel) {
    const std::optional<int> shown = cel < 0 ? std::nullopt : Shown(in, l, cel);
    const std::string problem = material->CelProblem(cel);
    if (problem.empty() != shown.has_value())
      Mismatch("cel " + std::to_string(cel) + ": " + problem);
    if (!shown) {
      if (std::exchange(unreadable_raised, true)) continue;
      bool raised = false;
      try {
        material->Cel(cel);
      } catch (const Exception& error) {
        raised = error.what() == problem;
      }
      if (!raised) Mismatch("an unreadable cel without its message");
      continue;
    }
    const Block* block = *shown < 0 ? nullptr : &l.blocks[static_cast<std::size_t>(*shown)];
    const std::uint32_t levels = block ? block->mips : 1;
    if (material->Cel(cel).mip_count != levels) Mismatch("mip count");
    for (std::uint32_t level = 0; decoded(cel) && level < std::min(levels, kMaxLevelsChecked);
         ++level) {
      CheckLevel(in, l, *material, cel, block, level);
    }
    if (!std::exchange(beyond_raised, true)) {
      bool raised = false;
      try {
        material->LevelSize(cel, levels > 0x7FFFFFFF ? -1 : static_cast<int>(levels));
      } catch (const Exception&) {
        raised = true;
      }
      if (!raised) Mismatch("a level beyond the last");
    }
    const std::optional<std::uint8_t> key = material->TransparentIndex(cel);
    const bool keyed = block && l.bits == 8 && block->transparent && block->key <= 0xFF;
    if (key.has_value() != keyed || (keyed && *key != block->key)) Mismatch("colour key");
  }
  return 0;
}
