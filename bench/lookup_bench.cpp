// 10,000 game file lookups for textures spread over disk folders, a JK container and a MotS
// container of 50,000 entries each.
//
//   build/bench/lookup_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/fixtures.h"
#include "vfs/container_cache.h"
#include "vfs/game_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kContainerEntries = 50'000;
constexpr int kDiskFiles = 2'000;
constexpr int kLookups = 10'000;

std::string Name(const char* stem, int i) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%05d.mat", stem, i);
  return name;
}

struct World {
  fixture::TempDir dir;
  std::vector<std::string> names;  // what the lookups ask for, in order
  TGameFiles files;

  World() {
    const fixture::Bytes texture = fixture::PatternMat(8, 8);
    for (int i = 0; i < kDiskFiles; ++i)
      dir.Write((i % 2 ? "mat/" : "3do/mat/") + Name("disk", i), texture);
    for (const char* stem : {"jk", "mots"}) {
      std::vector<fixture::GobEntry> entries;
      entries.reserve(kContainerEntries);
      for (int i = 0; i < kContainerEntries; ++i) {
        entries.push_back({(i % 2 ? "mat\\" : "3do\\mat\\") + Name(stem, i), {}});
      }
      dir.Write(std::string("Resource/") + stem + (stem[0] == 'j' ? ".gob" : ".goo"),
                fixture::Gob2(entries));
    }
    files.JkResourcePath = dir / "Resource/jk.gob";
    files.MotsResourcePath = dir / "Resource/mots.goo";
    // A third each from disk, JK and MotS, spread over the whole of each.
    for (int k = 0; k < kLookups; ++k) {
      const int spread = (k * 7919) % kContainerEntries;
      switch (k % 3) {
        case 0:
          names.push_back(Name("disk", spread % kDiskFiles));
          break;
        case 1:
          names.push_back(Name("jk", spread));
          break;
        default:
          names.push_back(Name("mots", spread));
          break;
      }
    }
    fs::current_path(dir.Path());
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_LocateGameFile10000(benchmark::State& state) {
  World& world = TheWorld();
  // The containers are pinned by the first lookups; time the steady state, as in a session.
  for (const std::string& name : world.names) world.files.LocateGameFile(name)->Close();
  for (auto _ : state) {
    for (const std::string& name : world.names) world.files.LocateGameFile(name)->Close();
  }
  state.counters["per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kLookups,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LocateGameFile10000)->Unit(benchmark::kMillisecond);

}  // namespace
