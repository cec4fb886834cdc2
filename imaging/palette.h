// Palettes: 256 entries of red, green, blue (768 bytes); entry i colours palette index i.
#pragma once

#include <array>
#include <cstdint>

using TPalette = std::array<std::uint8_t, 768>;

// The built-in palette that every shown and exported picture is coloured with.
extern const TPalette DefaultPalette;
