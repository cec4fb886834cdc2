// Container directories: reading a 100,000-entry GOB 2.0 directory beside one plain read() of
// the same bytes, and what the first lookup and the first folder listing add to it; the cost of
// one name lookup at 1,000 and 100,000 entries; opening a file inside a cached container, which
// reads no directory.
//
//   build/bench/container_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "testing/fixtures.h"
#include "vfs/container_cache.h"
#include "vfs/game_files.h"
#include "vfs/gob2_directory.h"

namespace {

// Entries spread over 100 folders, as merged mod containers hold them; one byte of data each.
std::string EntryName(int i) {
  char name[48];
  std::snprintf(name, sizeof name, "3do\\mat\\set%02d\\wall%06d.mat", i % 100, i);
  return name;
}

std::string UpperCase(std::string name) {
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return name;
}

struct TestContainer {
  std::string path;
  // 1,000 names spread evenly over the directory, in other letter case, every second one missing:
  // the same work at every size, so a difference is the index's own.
  std::vector<std::string> probes;
  // Every entry's name in other letter case, shuffled: at 100,000 entries the index and the
  // names no longer fit in the processor's caches, and each lookup waits for memory.
  std::vector<std::string> all_names;
};

const TestContainer& ContainerOf(int entries) {
  static fixture::TempDir dir;
  static std::map<int, TestContainer> made;
  auto [it, fresh] = made.try_emplace(entries);
  if (fresh) {
    std::vector<fixture::GobEntry> list;
    for (int i = 0; i < entries; ++i)
      list.push_back({EntryName(i), {static_cast<std::uint8_t>(i)}});
    it->second.path = dir.Write("c" + std::to_string(entries) + ".gob", fixture::Gob2(list));
    for (int i = 0; i < 1000; ++i) {
      const std::string name = UpperCase(EntryName(i * (entries / 1000)));
      it->second.probes.push_back(i % 2 ? name : name + "X");
    }
    for (int i = 0; i < entries; ++i) it->second.all_names.push_back(UpperCase(EntryName(i)));
    std::shuffle(it->second.all_names.begin(), it->second.all_names.end(), std::mt19937(1));
  }
  return it->second;
}

std::size_t DirectoryBytes(int entries) {
  return 16 + 136 * static_cast<std::size_t>(entries);
}

void BM_PlainReadOfDirectory(benchmark::State& state) {
  const auto entries = static_cast<int>(state.range(0));
  const std::string& path = ContainerOf(entries).path;
  std::vector<char> bytes(DirectoryBytes(entries));
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    benchmark::DoNotOptimize(got);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(DirectoryBytes(entries)));
}
BENCHMARK(BM_PlainReadOfDirectory)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_ReadDirectory(benchmark::State& state) {
  const auto entries = static_cast<int>(state.range(0));
  const std::string& path = ContainerOf(entries).path;
  for (auto _ : state) {
    TGOB2Directory gob(path);
    benchmark::DoNotOptimize(gob.FileCount());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(DirectoryBytes(entries)));
}
BENCHMARK(BM_ReadDirectory)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The index of names is built by the first lookup, the folder list by the first folder listing.
void BM_ReadDirectoryThenLookUpAndListFolders(benchmark::State& state) {
  const auto entries = static_cast<int>(state.range(0));
  const TestContainer& container = ContainerOf(entries);
  for (auto _ : state) {
    TGOB2Directory gob(container.path);
    benchmark::DoNotOptimize(gob.HasFile(container.probes[1]));
    benchmark::DoNotOptimize(gob.ListDirs().size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(DirectoryBytes(entries)));
}
BENCHMARK(BM_ReadDirectoryThenLookUpAndListFolders)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_HasFile(benchmark::State& state) {
  const TestContainer& container = ContainerOf(static_cast<int>(state.range(0)));
  const TGOB2Directory gob(container.path);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gob.HasFile(container.probes[next]));
    if (++next == container.probes.size()) next = 0;
  }
}
BENCHMARK(BM_HasFile)->Arg(1'000)->Arg(100'000);

void BM_HasFileOfEveryEntry(benchmark::State& state) {
  const TestContainer& container = ContainerOf(static_cast<int>(state.range(0)));
  const TGOB2Directory gob(container.path);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gob.HasFile(container.all_names[next]));
    if (++next == container.all_names.size()) next = 0;
  }
}
BENCHMARK(BM_HasFileOfEveryEntry)->Arg(1'000)->Arg(100'000);

void BM_ContainerHasFile(benchmark::State& state) {
  const TestContainer& container = ContainerOf(static_cast<int>(state.range(0)));
  TGameFiles files;
  files.GetPinnedContainer(container.path);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(files.ContainerHasFile(container.path, container.probes[next]));
    if (++next == container.probes.size()) next = 0;
  }
}
BENCHMARK(BM_ContainerHasFile)->Arg(1'000)->Arg(100'000);

// Opens and closes one file inside a cached container: the cost must not follow the directory's
// size, and stays far below one directory read.
void BM_OpenVirtualFileCached(benchmark::State& state) {
  const TestContainer& container = ContainerOf(static_cast<int>(state.range(0)));
  TGameFiles files;
  std::vector<std::string> names;
  for (std::size_t i = 1; i < container.probes.size(); i += 2) {
    names.push_back(container.path + ">" + container.probes[i]);
  }
  files.OpenVirtualFile(names[0])->Close();  // the one directory read
  std::size_t next = 0;
  for (auto _ : state) {
    auto file = files.OpenVirtualFile(names[next]);
    benchmark::DoNotOptimize(file->Size());
    file->Close();
    if (++next == names.size()) next = 0;
  }
}
BENCHMARK(BM_OpenVirtualFileCached)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
