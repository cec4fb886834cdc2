// Each thread that writes pictures (each worker of a batch conversion) keeps one encoder of each
// kind, and with it its compressor and buffers, from one picture to the next.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file_output.h"
#include "platform/thread_owned.h"

template <typename Encoder>
Encoder& ThreadEncoder() {
  return ThreadOwned<Encoder>();
}

// The encoded file in a vector of its own.
template <typename Encoder, typename Picture, typename... Options>
std::vector<std::uint8_t> EncodeToBytes(const Picture& picture, Options... options) {
  Encoder& encoder = ThreadEncoder<Encoder>();
  const std::span<const std::uint8_t> file = encoder.Encode(picture, options...);
  std::vector<std::uint8_t> bytes(file.begin(), file.end());
  encoder.ReleaseLargeBuffers();
  return bytes;
}

// The encoder's own buffer goes to the file as it is, through the safe replacement: a failed write
// leaves the old file.
template <typename Encoder, typename Picture, typename... Options>
void EncodeToFile(const Picture& picture, const std::string& path, Options... options) {
  Encoder& encoder = ThreadEncoder<Encoder>();
  try {
    ReplaceFileContents(path, encoder.Encode(picture, options...),
                        CreateFailure::kCannotCreateFile);
  } catch (...) {
    encoder.ReleaseLargeBuffers();
    throw;
  }
  encoder.ReleaseLargeBuffers();
}
