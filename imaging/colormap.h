// Reading palettes from the games' colormap files (".cmp"), loose or inside a container.
//
// A colormap starts with "CMP " and holds its palette at offset 64 (768 bytes) and, after it, its
// light table: 64 rows of 256 bytes, row L mapping a palette index to the index drawn at light
// level L. Row 63, full light, is at 16960 = 64 + 768 + 63 × 256. The loaders test no magic:
// IsColormap tells a colormap from other files. The loaders catch every failure and answer with a
// flag; none reports anything to the user.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "imaging/palette.h"
#include "vfs/file.h"
#include "vfs/game_files.h"

inline constexpr int kColormapPaletteOffset = 64;
inline constexpr int kColormapLightTableOffset = 16960;

// Light levels: 0 the darkest, kFullLight the default.
inline constexpr int kLightLevels = 64;
inline constexpr int kFullLight = kLightLevels - 1;
inline constexpr int kColormapLightRowsOffset = kColormapPaletteOffset + 768;
static_assert(kColormapLightRowsOffset + kFullLight * 256 == kColormapLightTableOffset);

// Reads the colormap's palette into `palette`. On failure `palette` becomes an exact copy of
// DefaultPalette and the result is false. A short read is no failure: only the delivered bytes
// are replaced.
bool LoadColormapPalette(TGameFiles& files, const std::string& name, TPalette& palette);
// The same from a file already open (from memory, say), which the loader takes over and closes; a
// null file is one that could not be opened.
bool LoadColormapPalette(std::unique_ptr<TFile> file, TPalette& palette);

// Recolours `palette` through the colormap's light table: entry i takes the colour that entry
// table[i] had before the call. On failure the palette is unchanged and the result is false.
// Table entries that a short file does not deliver map to themselves.
bool ApplyColormapLight(TGameFiles& files, const std::string& name, TPalette& palette);
// The same from a file already open, which the loader takes over and closes.
bool ApplyColormapLight(std::unique_ptr<TFile> file, TPalette& palette);

// Whether the file is a colormap: it starts with "CMP " and holds at least its palette (832
// bytes). Reads from the file's start and leaves it anywhere; raises the file layer's errors.
bool IsColormap(TFile& file);

// Both from one open file, which the reader closes: `palette` becomes the colormap's palette (over
// DefaultPalette where the file is short) recoloured through its light table, exactly as the two
// loaders above in turn leave it. False, with DefaultPalette, when the palette cannot be read; a
// light table that cannot be read leaves the palette unlit.
bool ReadColormap(TFile& file, TPalette& palette);

// A colormap's palette and every row of its light table, read once so that any light level can be
// drawn without reading the file again.
struct TColormapTables {
  TPalette palette = DefaultPalette;
  // Row L at L × 256. Where the file ends early, the rows map each index to itself.
  using Rows = std::array<std::uint8_t, kLightLevels * 256>;
  Rows light;

  TColormapTables();
};

// Reads both from one open file, which the reader closes. False, with DefaultPalette and rows that
// map each index to itself, when the palette cannot be read; rows that cannot be read map each
// index to itself. The palette is over DefaultPalette where the file is short, as
// LoadColormapPalette leaves it.
bool ReadColormapTables(TFile& file, TColormapTables& tables);

// The palette a texture is drawn with at light `level` (0 to kFullLight): entry i takes the colour
// of entry light[level][i]. ReadColormap's palette is the one at kFullLight.
TPalette LitPalette(const TColormapTables& tables, int level);
