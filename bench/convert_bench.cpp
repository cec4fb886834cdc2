// Where batch conversion spends its time, per 256 × 256 texture: decoding the MAT into a bitmap,
// compressing the PNG, and writing the file.
//
//   build/bench/convert_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>

#include "imaging/mat.h"
#include "imaging/palette.h"
#include "imaging/png_writer.h"
#include "platform/file_output.h"
#include "testing/fixtures.h"
#include "vfs/disk_file.h"

namespace {

const std::string& TexturePath() {
  static fixture::TempDir dir;
  static const std::string path = [] {
    fixture::Bytes pixels(256 * 256);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      noise = noise * 1664525u + 1013904223u;
      pixels[i] = static_cast<std::uint8_t>(64 + (i / 32 + i / 8192) % 3 * 3 + (noise >> 30));
    }
    return dir.Write("tex.mat", fixture::TextureMat(256, 256, pixels));
  }();
  return path;
}

std::unique_ptr<TBitmap8> Decode() {
  TMAT mat(std::make_unique<TDiskFile>(TexturePath()));
  mat.SetPalette(DefaultPalette);
  return mat.GetBitmap();
}

void BM_DecodeMat256(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Decode());
}
BENCHMARK(BM_DecodeMat256);

void BM_CompressPng256(benchmark::State& state) {
  const auto bitmap = Decode();
  for (auto _ : state) benchmark::DoNotOptimize(CompressPng(*bitmap));
}
BENCHMARK(BM_CompressPng256);

void BM_WritePng256(benchmark::State& state) {
  static fixture::TempDir out;
  const auto bytes = CompressPng(*Decode());
  const std::string path = out / "tex.png";
  for (auto _ : state) ReplaceFileContents(path, bytes);
}
BENCHMARK(BM_WritePng256);

}  // namespace
