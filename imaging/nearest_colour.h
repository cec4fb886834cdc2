// The exact nearest palette colour: for any 8-bit red, green, blue, the palette index at the least
// squared distance; among equally near entries (equal colours too) the lowest index. Index 0 can
// be left out, for when it is a texture's transparent key.
//
// A brute-force search over 256 entries for every pixel of a photograph is slow, so the colour
// cube is cut into cells and each cell keeps the few entries that can be nearest somewhere inside
// it: an entry whose least distance to the cell exceeds some other entry's greatest distance to
// the cell can neither win nor tie there. The lists are made when a cell is first met and hold the
// entries in index order, so the answer is always the brute-force answer.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/palette.h"

class TNearestColour {
 public:
  TNearestColour(const TPalette& palette, bool skip_index_zero);

  // Not for two threads at once: a first look into a cell fills it in.
  std::uint8_t Index(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    Cell& cell = cells_[CellOf(red, green, blue)];
    if (cell.begin == kUnfilled) Fill(cell, CellOf(red, green, blue));
    // Distance and index in one key: the least key is the nearest entry, ties to the lowest index.
    std::uint32_t best = UINT32_MAX;
    const Entry* const end = candidates_.data() + cell.begin + cell.count;
    for (const Entry* entry = candidates_.data() + cell.begin; entry != end; ++entry) {
      const int dr = red - entry->red;
      const int dg = green - entry->green;
      const int db = blue - entry->blue;
      const auto key = static_cast<std::uint32_t>(dr * dr + dg * dg + db * db) << 8 | entry->index;
      best = key < best ? key : best;
    }
    return static_cast<std::uint8_t>(best);
  }

 private:
  static constexpr int kCellBits = 4;  // cells of 16 × 16 × 16 colours
  static constexpr int kCellsASide = 256 >> kCellBits;
  static constexpr std::uint32_t kUnfilled = UINT32_MAX;

  struct Entry {
    std::uint8_t red, green, blue, index;
  };
  struct Cell {
    std::uint32_t begin = kUnfilled;
    std::uint32_t count = 0;
  };

  static int CellOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return ((red >> kCellBits) * kCellsASide + (green >> kCellBits)) * kCellsASide +
           (blue >> kCellBits);
  }
  void Fill(Cell& cell, int cell_number);

  std::vector<Entry> entries_;  // the entries that can be chosen, each colour once, lowest index
  std::vector<Cell> cells_;
  std::vector<Entry> candidates_;
};
