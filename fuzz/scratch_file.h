// Scratch files for fuzzers whose code under test opens files by name: each process gets a
// temporary folder of its own (removed at exit), and the fuzz input is written into a file there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace fuzz {

// The path of `name` inside this process's scratch folder, made on first use.
std::string ScratchPath(const std::string& name);

// Writes `bytes` as the whole content of `path`, or aborts: a fuzzer that cannot write its input
// would test nothing.
void WriteScratchFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace fuzz
