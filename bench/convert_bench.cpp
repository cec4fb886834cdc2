// Where batch conversion spends its time, per 256 × 256 texture: decoding the MAT into a bitmap,
// encoding the PNG and the JPEG, and writing the file. Each encoder runs beside the library doing
// its part alone on the same picture: libdeflate compressing the PNG's rows at level 1 (and zlib
// at its fastest level, what the PNG writer used before), libjpeg-turbo compressing the picture's
// RGB rows at quality 30.
//
//   build/bench/convert_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <memory>
#include <vector>

#include "imaging/jpeg_encoder.h"
#include "imaging/jpeg_writer.h"
#include "imaging/mat.h"
#include "imaging/palette.h"
#include "imaging/png_encoder.h"
#include "imaging/png_writer.h"
#include "platform/file_output.h"
#include "testing/fixtures.h"
#include "testing/reference_jpeg.h"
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

// The bytes that the PNG's IDAT chunks compress: each row after its filter byte 0.
std::vector<std::uint8_t> PngRows(const TBitmap8& bitmap) {
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < bitmap.Height(); ++y) {
    rows.push_back(0);
    rows.insert(rows.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width());
  }
  return rows;
}

// The RGB rows that libjpeg-turbo compresses, top first.
std::vector<std::uint8_t> RgbRows(const TBitmap8& bitmap) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const std::uint8_t* entry = bitmap.ColourTable() + 4 * bitmap.ScanLine(y)[x];
      rgb.insert(rgb.end(), {entry[2], entry[1], entry[0]});
    }
  }
  return rgb;
}

void BM_DecodeMat256(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Decode());
}
BENCHMARK(BM_DecodeMat256);

// What a worker of convert does for each picture: its encoder kept from the last one.
void BM_EncodePng256(benchmark::State& state) {
  const auto bitmap = Decode();
  TPngEncoder encoder;
  for (auto _ : state) benchmark::DoNotOptimize(encoder.Encode(*bitmap, std::nullopt).data());
  state.counters["bytes"] = static_cast<double>(encoder.Encode(*bitmap, std::nullopt).size());
}
BENCHMARK(BM_EncodePng256);

// The same with the file copied out into a vector of its own.
void BM_CompressPng256(benchmark::State& state) {
  const auto bitmap = Decode();
  for (auto _ : state) benchmark::DoNotOptimize(CompressPng(*bitmap));
}
BENCHMARK(BM_CompressPng256);

void BM_LibdeflateLevel1Rows256(benchmark::State& state) {
  const std::vector<std::uint8_t> rows = PngRows(*Decode());
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(compressor, rows.size()));
  std::size_t size = 0;
  for (auto _ : state) {
    size = libdeflate_zlib_compress(compressor, rows.data(), rows.size(), out.data(), out.size());
    benchmark::DoNotOptimize(size);
  }
  libdeflate_free_compressor(compressor);
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_LibdeflateLevel1Rows256);

void BM_ZlibLevel1Rows256(benchmark::State& state) {
  const std::vector<std::uint8_t> rows = PngRows(*Decode());
  std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(rows.size())));
  uLongf size = 0;
  for (auto _ : state) {
    size = static_cast<uLongf>(out.size());
    compress2(out.data(), &size, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_SPEED);
    benchmark::DoNotOptimize(size);
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_ZlibLevel1Rows256);

void BM_EncodeJpeg256(benchmark::State& state) {
  const auto bitmap = Decode();
  TJpegEncoder encoder;
  for (auto _ : state) benchmark::DoNotOptimize(encoder.Encode(*bitmap).data());
  state.counters["bytes"] = static_cast<double>(encoder.Encode(*bitmap).size());
}
BENCHMARK(BM_EncodeJpeg256);

void BM_CompressJpeg256(benchmark::State& state) {
  const auto bitmap = Decode();
  for (auto _ : state) benchmark::DoNotOptimize(CompressJpeg(*bitmap));
}
BENCHMARK(BM_CompressJpeg256);

// libjpeg-turbo alone: the RGB rows made beforehand, its own memory destination, the settings of
// the JPEG writer.
void BM_LibjpegRgbRows256(benchmark::State& state) {
  const auto bitmap = Decode();
  const std::vector<std::uint8_t> rgb = RgbRows(*bitmap);
  std::size_t size = 0;
  for (auto _ : state) {
    size = fixture::ReferenceJpeg(rgb, bitmap->Width(), bitmap->Height()).size();
    benchmark::DoNotOptimize(size);
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_LibjpegRgbRows256);

void BM_WritePng256(benchmark::State& state) {
  static fixture::TempDir out;
  const auto bytes = CompressPng(*Decode());
  const std::string path = out / "tex.png";
  for (auto _ : state) ReplaceFileContents(path, bytes);
}
BENCHMARK(BM_WritePng256);

}  // namespace
