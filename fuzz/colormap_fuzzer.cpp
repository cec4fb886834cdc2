// The two colormap loaders on any bytes held in memory: from a file already open, and by a
// compound name that reaches an entry of a container held in memory through the cache. The palette
// takes exactly the bytes the file has at 64 (the rest unchanged), and the light table remaps
// exactly the entries the file has at 16960 (the rest map to themselves); a name that cannot be
// opened gives the default palette and leaves the light unchanged. The reader of every light row
// holds exactly the bytes the file has at 832 (the rest map to themselves), and draws a level by
// its row.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "imaging/colormap.h"
#include "testing/fixtures.h"
#include "vfs/container_cache.h"
#include "vfs/gob2_directory.h"
#include "vfs/memory_file.h"

namespace {

// No file has this name, and none is ever looked for.
constexpr char kContainer[] = "fuzz.gob";

[[noreturn]] void Mismatch(const char* what) {
  std::fprintf(stderr, "colormap_fuzzer: %s\n", what);
  std::abort();
}

// A palette unlike the default one whose entries all differ (the first byte is the index), so that
// any wrong remapping shows; made once, a run is short.
const TPalette& StartPalette() {
  static const TPalette palette = [] {
    TPalette p;
    for (std::size_t i = 0; i < 256; ++i) {
      p[3 * i] = static_cast<std::uint8_t>(i);
      p[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
      p[3 * i + 2] = static_cast<std::uint8_t>(i * 7);
    }
    return p;
  }();
  return palette;
}

using Loader = std::function<bool(TPalette&)>;

void CheckLoaders(const Loader& load_palette, const Loader& apply_light,
                  std::span<const std::uint8_t> content) {
  const TPalette& start = StartPalette();

  // The bytes the file has from `offset` on, at most `count`.
  const auto held = [&](std::size_t offset, std::size_t count) {
    return content.size() > offset
               ? content.subspan(offset, std::min(count, content.size() - offset))
               : std::span<const std::uint8_t>();
  };

  TPalette palette = start;
  if (!load_palette(palette)) Mismatch("a readable colormap was refused");
  TPalette want = start;
  const auto colours = held(kColormapPaletteOffset, want.size());
  std::copy(colours.begin(), colours.end(), want.begin());
  if (std::memcmp(palette.data(), want.data(), want.size()) != 0) Mismatch("palette bytes");

  TPalette lit = start;
  if (!apply_light(lit)) Mismatch("a readable light table was refused");
  const auto table = held(kColormapLightTableOffset, 256);
  for (std::size_t i = 0; i < table.size(); ++i) std::memcpy(&want[3 * i], &start[3 * table[i]], 3);
  std::memcpy(want.data() + 3 * table.size(), start.data() + 3 * table.size(),
              want.size() - 3 * table.size());
  if (std::memcmp(lit.data(), want.data(), want.size()) != 0) Mismatch("light table remapping");
}

// Every row, and one level drawn through its row, by the input's first byte.
void CheckTables(std::span<const std::uint8_t> content,
                 const std::shared_ptr<const fixture::Bytes>& bytes) {
  TMemoryFile file("fuzz.cmp", bytes);
  TColormapTables tables;
  if (!ReadColormapTables(file, tables)) Mismatch("a readable colormap's tables were refused");
  TPalette want = DefaultPalette;
  if (content.size() > kColormapPaletteOffset) {
    const auto colours = content.subspan(
        kColormapPaletteOffset, std::min(want.size(), content.size() - kColormapPaletteOffset));
    std::copy(colours.begin(), colours.end(), want.begin());
  }
  if (tables.palette != want) Mismatch("the tables' palette");
  for (std::size_t i = 0; i < tables.light.size(); ++i) {
    const std::size_t at = kColormapLightRowsOffset + i;
    const std::uint8_t expected = at < content.size() ? content[at] : std::uint8_t(i % 256);
    if (tables.light[i] != expected) Mismatch("a light row's byte");
  }
  const int level = content.empty() ? kFullLight : content[0] % kLightLevels;
  const TPalette lit = LitPalette(tables, level);
  for (std::size_t i = 0; i < 256; ++i) {
    const std::uint8_t from = tables.light[256 * static_cast<std::size_t>(level) + i];
    if (std::memcmp(&lit[3 * i], &want[3 * from], 3) != 0) Mismatch("a level drawn");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> in(data, size);
  const auto bytes = std::make_shared<const fixture::Bytes>(in.begin(), in.end());

  const auto open = [&] { return std::make_unique<TMemoryFile>("fuzz.cmp", bytes); };
  CheckLoaders([&](TPalette& p) { return LoadColormapPalette(open(), p); },
               [&](TPalette& p) { return ApplyColormapLight(open(), p); }, in);
  CheckTables(in, bytes);

  // The same bytes as the one entry of a container, its last: nothing follows them there either.
  TGameFiles files;
  constexpr char kEntry[] = "misc\\cmp\\fuzz.cmp";
  files.ContainerCache().Add(
      kContainer,
      std::make_unique<TGOB2Directory>(
          kContainer, std::make_shared<const fixture::Bytes>(fixture::Gob2Raw(
                          "GOB ", 1, {{16 + 136, static_cast<std::int32_t>(size), kEntry}}, in))));
  const std::string name = std::string(kContainer) + ">MISC\\CMP\\FUZZ.CMP";
  CheckLoaders([&](TPalette& p) { return LoadColormapPalette(files, name, p); },
               [&](TPalette& p) { return ApplyColormapLight(files, name, p); }, in);

  // A name that cannot be opened: the default palette, or a light table that changes nothing. For
  // one input in four each, by its size: every failure is an exception, which costs the
  // sanitizers' bookkeeping of stack frames more than all the rest of a run.
  const std::string missing = std::string(kContainer) + ">misc\\cmp\\none.cmp";
  TPalette palette = StartPalette();
  if (size % 4 == 0) {
    if (LoadColormapPalette(files, missing, palette) || palette != DefaultPalette)
      Mismatch("a missing entry gave a palette");
  } else if (size % 4 == 1) {
    if (ApplyColormapLight(files, missing, palette) || palette != StartPalette())
      Mismatch("a missing entry changed the palette");
  }
  return 0;
}
