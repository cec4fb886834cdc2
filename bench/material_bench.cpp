// Reading whole textures from disk, each beside one plain read() of the same file in the same run:
// every cel of a 16-cel 256 × 256 8-bit MAT with 4 mip levels into bitmaps, and a 1024 × 1024
// 16-bit MAT into an RGBA picture.
//
//   build/bench/material_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "imaging/material.h"
#include "imaging/palette.h"
#include "testing/fixtures.h"
#include "vfs/disk_file.h"

namespace {

// Used both to write the animated file and to bound the decode loop, so those two always agree.
constexpr int kCels = 16;

// One temporary folder, made on the first call and shared by both texture paths, which lives until
// the process exits.
fixture::TempDir& Folder() {
  static fixture::TempDir dir;
  return dir;
}

const std::string& AnimatedPath() {
  // Written once, on the first call through the lambda-initialised static; later calls return the
  // same path.
  static const std::string path = [] {
    fixture::MatParts parts;
    for (int cel = 0; cel < kCels; ++cel)
      parts.textures.push_back(fixture::PatternTexture(cel, 256, 256, 4));
    return Folder().Write("animated.mat", fixture::Material(parts));
  }();
  return path;
}

const std::string& TrueColourPath() {
  static const std::string path = [] {
    fixture::MatParts parts;
    parts.bits = 16;
    parts.masks = fixture::kMasks565;
    // A single cel whose 16-bit pixels are laid out with the 565 masks set just above.
    parts.textures = {fixture::PatternTexture(0, 1024, 1024, 1, 16)};
    return Folder().Write("deep.mat", fixture::Material(parts));
  }();
  return path;
}

void PlainRead(benchmark::State& state, const std::string& path) {
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat info;
    ::fstat(fd, &info);
    std::vector<char> buffer(static_cast<std::size_t>(info.st_size));
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    benchmark::DoNotOptimize(got);
    benchmark::DoNotOptimize(buffer.data());
    // Records the size that fstat measured, so throughput follows the real file; if the loop never
    // runs, bytes stays 0.
    bytes = info.st_size;
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_PlainReadAnimated(benchmark::State& state) {
  PlainRead(state, AnimatedPath());
}
BENCHMARK(BM_PlainReadAnimated);

void BM_DecodeEveryCel(benchmark::State& state) {
  const std::string& path = AnimatedPath();
  for (auto _ : state) {
    TDiskFile file(path);
    // The file is reopened and the material rebuilt on every iteration, so the parse is timed
    // together with the decoding of all cels.
    const TMaterial material(file);
    for (int cel = 0; cel < kCels; ++cel) {
      const auto bitmap = material.IndexedPicture(cel, 0, DefaultPalette);
      benchmark::DoNotOptimize(bitmap->ScanLine(0));
    }
  }
  // Bases throughput on the file's size, read after timing ends, so the figure compares directly
  // with BM_PlainReadAnimated.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(fixture::ReadFileBytes(path).size()));
}
BENCHMARK(BM_DecodeEveryCel);

void BM_PlainReadTrueColour(benchmark::State& state) {
  PlainRead(state, TrueColourPath());
}
BENCHMARK(BM_PlainReadTrueColour);

void BM_DecodeTrueColour(benchmark::State& state) {
  const std::string& path = TrueColourPath();
  for (auto _ : state) {
    TDiskFile file(path);
    const TMaterial material(file);
    // Returns an RGBA picture directly, so no palette is passed, unlike the indexed decode.
    const TRgbaImage image = material.TrueColourPicture(0, 0);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(fixture::ReadFileBytes(path).size()));
}
BENCHMARK(BM_DecodeTrueColour);

}  // namespace
