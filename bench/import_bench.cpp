// Where import spends its time on a photograph-like 256 × 256 RGB PNG mapped to a colormap's
// palette: decoding the PNG, the nearest-colour search alone (a fresh search structure per
// picture, as each run of the companion builds one), and the whole import in memory (decode, map,
// MAT bytes). The search's share of the import is the ratio of their times. A brute-force search
// over 256 entries shows what the search structure saves.
//
//   build/bench/import_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/import_corpus.h"
#include "imaging/mat_writer.h"
#include "imaging/nearest_colour.h"
#include "imaging/png_reader.h"
#include "imaging/texture_import.h"

namespace {

constexpr int kPictures = 8;

const std::vector<fixture::Bytes>& Pngs() {
  static const std::vector<fixture::Bytes> pngs = [] {
    std::vector<fixture::Bytes> out;
    for (int i = 0; i < kPictures; ++i) out.push_back(import_corpus::PhotoPng(i));
    return out;
  }();
  return pngs;
}

const std::vector<TRgbaImage>& Photos() {
  static const std::vector<TRgbaImage> photos = [] {
    std::vector<TRgbaImage> out;
    for (int i = 0; i < kPictures; ++i) out.push_back(import_corpus::Photo(i));
    return out;
  }();
  return photos;
}

void BM_DecodePng(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ReadPng(Pngs()[i++ % kPictures]));
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

void BM_NearestColourSearch(benchmark::State& state) {
  const TPalette palette = import_corpus::ColormapPalette();
  std::vector<std::uint8_t> indices(import_corpus::kSide * import_corpus::kSide);
  int i = 0;
  for (auto _ : state) {
    const TRgbaImage& photo = Photos()[i++ % kPictures];
    TNearestColour nearest(palette, false);
    for (std::size_t p = 0; p < indices.size(); ++p) {
      const std::uint8_t* rgba = &photo.pixels[4 * p];
      indices[p] = nearest.Index(rgba[0], rgba[1], rgba[2]);
    }
    benchmark::DoNotOptimize(indices.data());
  }
}
BENCHMARK(BM_NearestColourSearch)->Unit(benchmark::kMillisecond);

void BM_BruteForceSearch(benchmark::State& state) {
  const TPalette palette = import_corpus::ColormapPalette();
  std::vector<std::uint8_t> indices(import_corpus::kSide * import_corpus::kSide);
  int i = 0;
  for (auto _ : state) {
    const TRgbaImage& photo = Photos()[i++ % kPictures];
    for (std::size_t p = 0; p < indices.size(); ++p) {
      const std::uint8_t* rgba = &photo.pixels[4 * p];
      int best = 0, best_distance = INT32_MAX;
      for (int e = 0; e < 256; ++e) {
        const int dr = rgba[0] - palette[3 * e], dg = rgba[1] - palette[3 * e + 1],
                  db = rgba[2] - palette[3 * e + 2];
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
          best_distance = distance;
          best = e;
        }
      }
      indices[p] = static_cast<std::uint8_t>(best);
    }
    benchmark::DoNotOptimize(indices.data());
  }
}
BENCHMARK(BM_BruteForceSearch)->Unit(benchmark::kMillisecond);

void BM_ImportPicture(benchmark::State& state) {
  const TPalette palette = import_corpus::ColormapPalette();
  TImportOptions options;
  options.dither = state.range(0) != 0;
  int i = 0;
  for (auto _ : state) {
    std::vector<TImportCel> cels;
    cels.push_back({"photo.png", ReadPng(Pngs()[i++ % kPictures])});
    benchmark::DoNotOptimize(MatFileBytes(ImportTexture(cels, options, palette)));
  }
}
BENCHMARK(BM_ImportPicture)->ArgName("dither")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
