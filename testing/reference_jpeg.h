// libjpeg compressing RGB rows on its own, with its own memory destination and the JPEG writer's
// settings (defaults, quality 30, baseline tables): the bytes the writer is held to, and what its
// speed is measured against.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace fixture {

// `rgb` holds height rows of width × 3 samples, top first.
std::vector<std::uint8_t> ReferenceJpeg(std::span<const std::uint8_t> rgb, int width, int height);

}  // namespace fixture
