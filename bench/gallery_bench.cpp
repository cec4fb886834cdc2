// gallery beside convert --format png on the same container of 2,000 textures, each a whole run of
// the command as a user starts it (in-process), into a fresh output folder. The gallery writes what
// convert writes, and besides: every cel of the animated textures, and the page.
//
// The container: sides of 64, 128 and 256 pixels with their mip levels down to a quarter; one
// texture in five 16-bit, one in ten animated (4 cels).
//
//   build/bench/gallery_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "platform/qt/registry_key.h"
#include "testing/fixtures.h"

namespace {

constexpr int kTextures = 2000;

fixture::Bytes Texture(int number) {
  static constexpr std::uint32_t kSides[] = {64, 128, 256, 128};
  const std::uint32_t side = kSides[number % 4];
  fixture::MatParts parts;
  parts.bits = number % 5 == 3 ? 16 : 8;
  if (parts.bits == 16) parts.masks = fixture::kMasks565;
  const int cels = number % 10 == 7 ? 4 : 1;
  for (int cel = 0; cel < cels; ++cel) {
    parts.textures.push_back(fixture::PatternTexture(number * 8 + cel, side, side, 3, parts.bits));
  }
  return fixture::Material(parts);
}

struct Corpus {
  fixture::TempDir dir;
  std::string gob;
  Corpus() {
    std::vector<fixture::GobEntry> entries;
    for (int i = 0; i < kTextures; ++i) {
      entries.push_back(
          {(i % 3 ? "mat\\t" : "3do\\mat\\t") + std::to_string(i) + ".mat", Texture(i)});
    }
    gob = dir.Write("textures.gob", fixture::Gob2(entries));
    TRegistryKey::SetStoreFolder(dir / "settings");
  }
};

const Corpus& TheCorpus() {
  static const Corpus corpus;
  return corpus;
}

void Run(benchmark::State& state, const char* command, std::vector<std::string> options) {
  const Corpus& corpus = TheCorpus();
  int run = 0;
  for (auto _ : state) {
    const std::string out = corpus.dir / ("out-" + std::string(command) + std::to_string(run++));
    std::vector<std::string> args = {"tallowmere-cli", command};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {corpus.gob, out});
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    std::ostringstream printed, errors;
    const auto start = std::chrono::steady_clock::now();
    const int status = RunCli(static_cast<int>(argv.size()), argv.data(), printed, errors);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (status != 0) state.SkipWithError(errors.str().c_str());
    std::filesystem::remove_all(out);
  }
  state.counters["textures"] = kTextures;
}

void BM_ConvertPng(benchmark::State& state) {
  Run(state, "convert", {"--format", "png"});
}
BENCHMARK(BM_ConvertPng)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Gallery(benchmark::State& state) {
  Run(state, "gallery", {});
}
BENCHMARK(BM_Gallery)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
