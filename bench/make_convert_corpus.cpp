// Writes the batch conversion corpus: COUNT textures of 256 × 256 in one container, and the same
// pictures as BMP files for other tools to convert.
// Usage: make_convert_corpus FOLDER [COUNT]   (writes FOLDER/textures.gob and FOLDER/bmp/*.bmp)
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "imaging/mat.h"
#include "imaging/palette.h"
#include "testing/fixtures.h"
#include "vfs/sub_file.h"

namespace {

// Shaded tiles with noise, so that pictures compress like real textures rather than like blanks.
fixture::Bytes Texture(int seed) {
  constexpr int kSide = 256;
  std::vector<std::uint8_t> pixels(kSide * kSide);
  std::uint32_t noise = 2654435761u * static_cast<std::uint32_t>(seed + 1);
  const int ramp = 64 + 16 * (seed % 8);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int tile = ((x / 32) + (y / 32) + seed) % 3;
      const int shade = 2 + tile * 3 + static_cast<int>((noise >> 28) % 4);
      pixels[static_cast<std::size_t>(y) * kSide + x] =
          static_cast<std::uint8_t>(x % 32 == 0 || y % 32 == 0 ? 40 : ramp + shade);
    }
  }
  return fixture::TextureMat(kSide, kSide, pixels);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "Usage: make_convert_corpus FOLDER [COUNT]\n";
    return 2;
  }
  const std::string folder = argv[1];
  const int count = argc > 2 ? std::atoi(argv[2]) : 2000;
  std::filesystem::create_directories(folder + "/bmp");
  std::vector<fixture::GobEntry> entries;
  for (int i = 0; i < count; ++i)
    entries.push_back({"mat\\tex" + std::to_string(i) + ".mat", Texture(i)});
  const std::string gob = folder + "/textures.gob";
  fixture::WriteFileBytes(gob, fixture::Gob2(entries));

  // The BMP files are the pictures that export writes, decoded from the container itself.
  std::int32_t offset = 16 + 136 * count;
  for (int i = 0; i < count; ++i) {
    const auto size = static_cast<std::int32_t>(entries[i].data.size());
    TMAT mat(std::make_unique<TSubFile>(gob, entries[i].name, offset, size));
    mat.SetPalette(DefaultPalette);
    mat.GetBitmap()->SaveToFile(folder + "/bmp/tex" + std::to_string(i) + ".bmp");
    offset += size;
  }
  return 0;
}
