// Sprite sizing: the texture's size in the games' unit JKU (320 pixels make one JKU) and the five
// sprite sizes of the track bar, from half to double the texture's size.
//
// Every product is formed with a 64-bit mantissa and stored as a Real48, exactly as the window
// shows it, so a size reads the same in the window, in the sprite file and from the command line.
#pragma once

#include <cstdint>
#include <string>

#include "sprite/extended.h"
#include "sprite/real48.h"

inline constexpr int kPixelsPerJku = 320;

// Track bar positions: 0 "Half of MAT size" ... 2 the texture's own size ... 4 "Double of MAT
// size".
inline constexpr int kTrackBarMin = 0;
inline constexpr int kTrackBarMax = 4;
inline constexpr int kTrackBarStart = 2;

// The extended value nearest to 1/320.
Extended JkuPerPixel();

// The factor of a track bar position: 0.5, 0.8 (rounded to a 64-bit mantissa), 1, 1.25, 2.
// Raises Exception for a position outside 0 to 4.
Extended TrackBarFactor(int position);

// The size conversion: a texture's width or height in pixels, stored, times 1/320, stored. The base
// JKU size that the labels Label4/Label5 and the boxes Edit5/Edit6 show when a texture is opened.
Real48 PixelsToBaseJku(std::uint16_t pixels);

// The label text of a JKU size, two decimals ("0.20" for 64 pixels).
std::string JkuText(const Real48& jku);

// One track bar step for one side of the sprite.
struct TSpriteSize {
  Real48 jku;     // base size × factor, stored: the text of Edit5/Edit6
  Real48 pixels;  // jku × 320, stored: the preview's size

  std::string JkuText() const;
  std::string PixelsText() const;  // whole pixels ("51")
  int PreviewPixels() const;       // the same as a number, for sizing the preview
};

// What TrackBar1Change computes for one side at a position.
TSpriteSize TrackBarSpriteSize(const Real48& base_jku, int position);
