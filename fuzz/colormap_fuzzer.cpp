// The two colormap loaders on any bytes, as a loose file and as an entry inside a container named
// by a compound name: the palette takes exactly the bytes the file has at 64 (the rest unchanged),
// and the light table remaps exactly the entries the file has at 16960 (the rest map to
// themselves).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz/scratch_file.h"
#include "imaging/colormap.h"
#include "testing/fixtures.h"
#include "vfs/container_cache.h"

namespace {

[[noreturn]] void Mismatch(const char* what) {
  std::fprintf(stderr, "colormap_fuzzer: %s\n", what);
  std::abort();
}

// A palette unlike the default one whose entries all differ (the first byte is the index), so that
// any wrong remapping shows.
TPalette StartPalette(std::uint8_t salt) {
  TPalette palette;
  for (std::size_t i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<std::uint8_t>(i);
    palette[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
    palette[3 * i + 2] = static_cast<std::uint8_t>(i ^ salt);
  }
  return palette;
}

void CheckLoaders(const std::string& name, std::span<const std::uint8_t> content,
                  std::uint8_t salt) {
  const TPalette start = StartPalette(salt);

  TPalette palette = start;
  if (!LoadColormapPalette(name, palette)) Mismatch("a readable colormap was refused");
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::size_t at = kColormapPaletteOffset + i;
    const std::uint8_t want = at < content.size() ? content[at] : start[i];
    if (palette[i] != want) Mismatch("palette byte");
  }

  TPalette lit = start;
  if (!ApplyColormapLight(name, lit)) Mismatch("a readable light table was refused");
  for (std::size_t i = 0; i < 256; ++i) {
    const std::size_t at = kColormapLightTableOffset + i;
    const std::size_t from = at < content.size() ? content[at] : i;
    for (std::size_t c = 0; c < 3; ++c) {
      if (lit[3 * i + c] != start[3 * from + c]) Mismatch("light table remapping");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string loose = fuzz::ScratchPath("fuzz.cmp");
  static const std::string container = fuzz::ScratchPath("fuzz.gob");
  const std::span<const std::uint8_t> in(data, size);
  const std::uint8_t salt = size > 0 ? data[0] : 0;

  fuzz::WriteScratchFile(loose, in);
  CheckLoaders(loose, in, salt);

  // The same bytes as the last entry of a container: nothing follows them there either.
  ContainerCache().Clear();
  const fixture::Bytes gob =
      fixture::Gob2({{"misc\\cmp\\a.cmp", fixture::Bytes(in.begin(), in.end())},
                     {"misc\\cmp\\fuzz.cmp", fixture::Bytes(in.begin(), in.end())}});
  fuzz::WriteScratchFile(container, gob);
  CheckLoaders(container + ">MISC\\CMP\\FUZZ.CMP", in, static_cast<std::uint8_t>(salt + 1));

  // A name that cannot be opened: the default palette, and a light table that changes nothing.
  TPalette palette = StartPalette(salt);
  if (LoadColormapPalette(container + ">misc\\cmp\\none.cmp", palette) ||
      palette != DefaultPalette) {
    Mismatch("a missing entry gave a palette");
  }
  palette = StartPalette(salt);
  if (ApplyColormapLight(container + ">misc\\cmp\\none.cmp", palette) ||
      palette != StartPalette(salt)) {
    Mismatch("a missing entry changed the palette");
  }
  ContainerCache().Clear();
  return 0;
}
