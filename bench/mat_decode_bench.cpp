// Decoding a 1024 × 1024 texture MAT from disk into the in-memory BMP (TMAT + GetBitmap), beside
// one plain read() of the same file into memory.
//
//   build/bench/mat_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "imaging/mat.h"
#include "imaging/palette.h"
#include "testing/fixtures.h"
#include "vfs/disk_file.h"

namespace {

// Both statics are made on the first call, so the texture is written once and both benchmarks
// reuse it; the static folder stays alive until the process exits.
const std::string& TexturePath() {
  static fixture::TempDir dir;
  static const std::string path = dir.Write("big.mat", fixture::PatternMat(1024, 1024));
  return path;
}

void BM_PlainRead(benchmark::State& state) {
  const std::string& path = TexturePath();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat info;
    ::fstat(fd, &info);
    std::vector<char> bytes(static_cast<std::size_t>(info.st_size));
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    benchmark::DoNotOptimize(got);
    benchmark::DoNotOptimize(bytes.data());
  }
  // Uses a fixed per-iteration byte count rather than the measured file size, so this benchmark
  // and BM_DecodeMat report throughput on the same basis.
  state.SetBytesProcessed(state.iterations() * (1024 * 1024 + 140));
}
BENCHMARK(BM_PlainRead);

void BM_DecodeMat(benchmark::State& state) {
  const std::string& path = TexturePath();
  for (auto _ : state) {
    // A fresh TMAT over a newly opened disk file on every iteration, so the timing covers opening
    // the file as well as decoding it.
    TMAT mat(std::make_unique<TDiskFile>(path));
    mat.SetPalette(DefaultPalette);
    const auto bitmap = mat.GetBitmap();
    // Touching the first scan line keeps the decoded bitmap from being optimised away.
    benchmark::DoNotOptimize(bitmap->ScanLine(0));
  }
  state.SetBytesProcessed(state.iterations() * (1024 * 1024 + 140));
}
BENCHMARK(BM_DecodeMat);

}  // namespace
