#include "imaging/colormap.h"

#include <algorithm>
#include <array>
#include <cstdint>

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
  file.SeekTo(kHeldAtLeast - 1);
  return file.ReadBlock(&last, 1) == 1;
}

bool ReadColormap(TFile& file, TPalette& palette) {
  palette = DefaultPalette;
  try {
    ReadPalette(file, palette);
  } catch (const Exception&) {
    palette = DefaultPalette;
    return false;
  }
  try {
    const LightTable table = ReadLightTable(file);
    file.Close();
    Light(table, palette);
  } catch (const Exception&) {
    // The palette stands unlit, as when the light table's second opening failed.
  }
  return true;
}
