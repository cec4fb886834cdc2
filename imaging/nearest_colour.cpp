#include "imaging/nearest_colour.h"

#include <algorithm>

namespace {

// The least and the greatest squared distance along one axis from `value` to [low, high].
int LeastOnAxis(int value, int low, int high) {
  const int d = value < low ? low - value : value > high ? value - high : 0;
  return d * d;
}

int GreatestOnAxis(int value, int low, int high) {
  const int d = std::max(value - low, high - value);
  return d * d;
}

}  // namespace

TNearestColour::TNearestColour(const TPalette& palette, bool skip_index_zero)
    : cells_(kCellsASide * kCellsASide * kCellsASide) {
  // An entry whose colour an earlier entry has too never wins: ties go to the lowest index.
  for (int i = skip_index_zero ? 1 : 0; i < 256; ++i) {
    const Entry entry{palette[3 * i], palette[3 * i + 1], palette[3 * i + 2],
                      static_cast<std::uint8_t>(i)};
    const bool seen = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
      return e.red == entry.red && e.green == entry.green && e.blue == entry.blue;
    });
    if (!seen) entries_.push_back(entry);
  }
}

void TNearestColour::Fill(Cell& cell, int cell_number) {
  constexpr int kSide = 1 << kCellBits;
  const int red_low = (cell_number / (kCellsASide * kCellsASide)) * kSide;
  const int green_low = (cell_number / kCellsASide % kCellsASide) * kSide;
  const int blue_low = (cell_number % kCellsASide) * kSide;
  const int red_high = red_low + kSide - 1;
  const int green_high = green_low + kSide - 1;
  const int blue_high = blue_low + kSide - 1;

  // Every colour in the cell has some entry within `bound`; entries never closer than it to any
  // colour of the cell are left out.
  int bound = INT32_MAX;
  for (const Entry& e : entries_) {
    bound = std::min(bound, GreatestOnAxis(e.red, red_low, red_high) +
                                GreatestOnAxis(e.green, green_low, green_high) +
                                GreatestOnAxis(e.blue, blue_low, blue_high));
  }
  cell.begin = static_cast<std::uint32_t>(candidates_.size());
  for (const Entry& e : entries_) {
    const int least = LeastOnAxis(e.red, red_low, red_high) +
                      LeastOnAxis(e.green, green_low, green_high) +
                      LeastOnAxis(e.blue, blue_low, blue_high);
    if (least <= bound) candidates_.push_back(e);
  }
  cell.count = static_cast<std::uint32_t>(candidates_.size()) - cell.begin;
}
