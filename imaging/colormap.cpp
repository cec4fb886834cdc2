#include "imaging/colormap.h"

#include <array>
#include <cstdint>

#include "platform/errors.h"
#include "vfs/virtual_file.h"

namespace {

// Opens the colormap by name; a failure is the loader's failure like any other.
std::unique_ptr<TFile> OpenQuietly(const std::string& name) {
  try {
    return OpenVirtualFile(name);
  } catch (const Exception&) {
    return nullptr;
  }
}

}  // namespace

bool LoadColormapPalette(const std::string& name, TPalette& palette) {
  return LoadColormapPalette(OpenQuietly(name), palette);
}

bool LoadColormapPalette(std::unique_ptr<TFile> file, TPalette& palette) {
  try {
    if (file) {
      file->SeekTo(kColormapPaletteOffset);
      file->ReadBlock(palette.data(), static_cast<std::int32_t>(palette.size()));
      file->Close();
      return true;
    }
  } catch (const Exception&) {
  }
  palette = DefaultPalette;
  return false;
}

bool ApplyColormapLight(const std::string& name, TPalette& palette) {
  return ApplyColormapLight(OpenQuietly(name), palette);
}

bool ApplyColormapLight(std::unique_ptr<TFile> file, TPalette& palette) {
  std::array<std::uint8_t, 256> table;
  // Where the file ends early, the rest of the table leaves its entries where they are.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i);
  try {
    if (!file) return false;
    file->SeekTo(kColormapLightTableOffset);
    file->ReadBlock(table.data(), static_cast<std::int32_t>(table.size()));
    file->Close();
  } catch (const Exception&) {
    return false;
  }
  TPalette remapped;
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) remapped[3 * i + c] = palette[3 * table[i] + c];
  }
  palette = remapped;
  return true;
}
