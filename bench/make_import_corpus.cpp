// Writes the corpus of bench/import_vs_imagemagick.sh: COUNT photograph-like RGB PNG pictures of
// 256 × 256, the colormap they are mapped to, and its palette as a 16 × 16 PNG for other tools.
// Usage: make_import_corpus FOLDER [COUNT]
//   (writes FOLDER/png/photoNNNN.png, FOLDER/palette.cmp and FOLDER/palette.png)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "bench/import_corpus.h"
#include "imaging/texture_picture.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "Usage: make_import_corpus FOLDER [COUNT]\n";
    return 2;
  }
  const std::string folder = argv[1];
  const int count = argc > 2 ? std::atoi(argv[2]) : 2000;
  std::filesystem::create_directories(folder + "/png");
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/png/photo%04d.png", i);
    fixture::WriteFileBytes(folder + name, import_corpus::PhotoPng(i));
  }
  const std::string cmp = folder + "/palette.cmp";
  fixture::WriteFileBytes(cmp, import_corpus::Colormap());

  // The palette import maps to, as export would colour with the same colormap.
  TGameFiles files;
  const TPictureColours colours = ReadPictureColours(files, cmp);
  const TPalette& palette = colours.palette;
  if (!colours.readable) {
    std::cerr << "make_import_corpus: cannot read " << cmp << "\n";
    return 1;
  }
  fixture::PngPicture png{16, 16, 2, 8};
  for (const std::uint8_t byte : palette) png.samples.push_back(byte);
  fixture::WriteFileBytes(folder + "/palette.png", fixture::Png(png));
  return 0;
}
