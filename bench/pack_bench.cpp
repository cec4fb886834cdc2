// The GOB 2.0 writer: 2,000 files of 50 KB (100 MB) packed from a folder into a container beside
// them, as pack writes it (the system's file-to-file copy where it has one), and the same entries
// from memory into a container in memory. bench/pack_vs_tar.sh sets the whole command beside tar.
//
//   build/bench/pack_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/fixtures.h"
#include "vfs/gob2_writer.h"

namespace {

constexpr int kFiles = 2000;
constexpr std::size_t kFileSize = 50 * 1024;

struct Folder {
  Folder() {
    for (int i = 0; i < kFiles; ++i) {
      const std::string set = "set" + std::to_string(i % 20);
      const std::string file = "mat" + std::to_string(i) + ".mat";
      contents.push_back(fixture::RandomBytes(kFileSize, static_cast<unsigned>(i)));
      paths.push_back(dir.Write("level/" + set + "/" + file, contents.back()));
      names.push_back(set + "\\" + file);
    }
  }

  fixture::TempDir dir;
  std::vector<std::string> names, paths;
  std::vector<fixture::Bytes> contents;
};

const Folder& TheFolder() {
  static const Folder folder;
  return folder;
}

void BM_PackFilesIntoAFile(benchmark::State& state) {
  const Folder& folder = TheFolder();
  const std::string out = folder.dir / "level.gob";
  for (auto _ : state) {
    TGOB2Writer writer;
    for (int i = 0; i < kFiles; ++i) {
      writer.AddFile(folder.names[i], folder.paths[i], static_cast<std::int64_t>(kFileSize));
    }
    writer.WriteFile(out);
  }
  state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_PackFilesIntoAFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackBytesIntoMemory(benchmark::State& state) {
  const Folder& folder = TheFolder();
  for (auto _ : state) {
    TGOB2Writer writer;
    for (int i = 0; i < kFiles; ++i) writer.AddBytes(folder.names[i], folder.contents[i]);
    benchmark::DoNotOptimize(writer.ContainerBytes());
  }
  state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_PackBytesIntoMemory)->Unit(benchmark::kMillisecond);

}  // namespace
