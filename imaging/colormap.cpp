/*
 * Loads palettes and light tables from colormap files, each loader catching the file layer's
 * Exception and answering with a flag. The single-purpose loaders open by name through
 * OpenQuietly, read at fixed offsets and close. ReadColormapTables reads the palette and all light
 * rows at once, and LitPalette draws any level from them.
 */
#include "imaging/colormap.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/errors.h"

namespace {

// Opens the colormap by name; a failure is the loader's failure like any other.
std::unique_ptr<TFile> OpenQuietly(TGameFiles& files, const std::string& name) {
  try {
    return files.OpenVirtualFile(name);
  } catch (const Exception&) {
    return nullptr;
  }
}

using LightTable = std::array<std::uint8_t, 256>;

void ReadPalette(TFile& file, TPalette& palette) {
  file.SeekTo(kColormapPaletteOffset);
  // Bytes the file does not deliver leave those palette entries as they were.
  file.ReadBlock(palette.data(), static_cast<std::int32_t>(palette.size()));
}

LightTable ReadLightTable(TFile& file) {
  LightTable table;
  // Where the file ends early, the rest of the table leaves its entries where they are.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i);
  file.SeekTo(kColormapLightTableOffset);
  file.ReadBlock(table.data(), static_cast<std::int32_t>(table.size()));
  return table;
}

void Light(const LightTable& table, TPalette& palette) {
  TPalette remapped;
  for (int i = 0; i < 256; ++i) {
    // Reads from the untouched palette into a copy, because recolouring in place would let entry i
    // pick up an entry already remapped earlier in the loop.
    for (int c = 0; c < 3; ++c) remapped[3 * i + c] = palette[3 * table[i] + c];
  }
  palette = remapped;
}

}  // namespace

bool LoadColormapPalette(TGameFiles& files, const std::string& name, TPalette& palette) {
  return LoadColormapPalette(OpenQuietly(files, name), palette);
}

bool LoadColormapPalette(std::unique_ptr<TFile> file, TPalette& palette) {
  try {
    if (file) {
      ReadPalette(*file, palette);
      file->Close();
      return true;
    }
  } catch (const Exception&) {
  }
  // Reached when the file is null or any read failed.
  palette = DefaultPalette;
  return false;
}

bool ApplyColormapLight(TGameFiles& files, const std::string& name, TPalette& palette) {
  return ApplyColormapLight(OpenQuietly(files, name), palette);
}

bool ApplyColormapLight(std::unique_ptr<TFile> file, TPalette& palette) {
  LightTable table;
  try {
    if (!file) return false;
    table = ReadLightTable(*file);
    file->Close();
  } catch (const Exception&) {
    return false;
  }
  // Applied only after the whole table is read, so a failure leaves the palette unchanged.
  Light(table, palette);
  return true;
}

bool IsColormap(TFile& file) {
  constexpr std::int32_t kHeldAtLeast = kColormapPaletteOffset + 768;
  std::array<char, 4> magic{};
  file.SeekTo(0);
  if (file.ReadBlock(magic.data(), 4) != 4 || !std::equal(magic.begin(), magic.end(), "CMP ")) {
    return false;
  }
  // The bytes, not the size a container's directory claims for them.
  char last = 0;
  // Reading byte 831 shows that the palette's 768 bytes at offset 64 are present.
  file.SeekTo(kHeldAtLeast - 1);
  return file.ReadBlock(&last, 1) == 1;
}

bool ReadColormap(TFile& file, TPalette& palette) {
  TColormapTables tables;
  const bool read = ReadColormapTables(file, tables);
  palette = LitPalette(tables, kFullLight);
  return read;
}

TColormapTables::TColormapTables() {
  // Every row starts as the identity: index i maps to i.
  for (std::size_t i = 0; i < light.size(); ++i) light[i] = static_cast<std::uint8_t>(i % 256);
}

bool ReadColormapTables(TFile& file, TColormapTables& tables) {
  tables = TColormapTables();
  try {
    ReadPalette(file, tables.palette);
  } catch (const Exception&) {
    tables = TColormapTables();
    return false;
  }
  try {
    // Where the file ends early, the rows keep the entries that map to themselves.
    TColormapTables::Rows rows = tables.light;
    file.SeekTo(kColormapLightRowsOffset);
    file.ReadBlock(rows.data(), static_cast<std::int32_t>(rows.size()));
    file.Close();
    // Assigned only after the read and the close succeed, so a failure keeps the identity rows.
    tables.light = rows;
  } catch (const Exception&) {
    // The palette stands unlit, as when the light table's second opening failed.
  }
  return true;
}

TPalette LitPalette(const TColormapTables& tables, int level) {
  if (level < 0 || level > kFullLight) {
    throw Exception("The light level " + std::to_string(level) + " is not 0 to " +
                    std::to_string(kFullLight));
  }
  TPalette lit;
  // Row kFullLight starts at 63 × 256 = 16128 in the table, which is file offset 832 + 16128 =
  // 16960, the row ApplyColormapLight reads.
  const std::uint8_t* row = tables.light.data() + static_cast<std::size_t>(level) * 256;
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) lit[3 * i + c] = tables.palette[3 * row[i] + c];
  }
  return lit;
}
