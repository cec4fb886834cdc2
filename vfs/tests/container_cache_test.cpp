/*
 * Drives the container cache through a TGameFiles made fresh for each test. The fixture writes
 * small GOB 2.0 containers into a temporary folder, opens entries by "container>entry" names, and
 * lists the cache's keys oldest first. The cases cover eviction and pinning, rereading after a
 * change, quiet queries, containers held in memory, shutdown under an open file, and threads
 * opening entries at once.
 */
#include "vfs/container_cache.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "testing/fixtures.h"
#include "vfs/game_files.h"
#include "vfs/gob2_directory.h"
#include "vfs/open_container.h"

namespace {

using fixture::BytesOf;

std::string ReadAll(TFile& file) {
  // Reads Size bytes in one call and keeps only as many as ReadBlock delivered.
  std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
  bytes.resize(static_cast<std::size_t>(file.ReadBlock(bytes.data(), file.Size())));
  return bytes;
}

// Every test starts with an empty cache of its own.
class ContainerCacheTest : public testing::Test {
 protected:
  // The game files' cache, made anew when asked for after DestroyContainerCache.
  TContainerCache& ContainerCache() const {
    // Made on first use and again after DestroyContainerCache; files_ is mutable so that the const
    // Keys can reach it.
    if (!files_) files_ = std::make_unique<TGameFiles>();
    return files_->ContainerCache();
  }
  void DestroyContainerCache() { files_.reset(); }
  std::unique_ptr<TFile> OpenVirtualFile(const std::string& name) {
    ContainerCache();
    return files_->OpenVirtualFile(name);
  }
  TContainerFile& GetPinnedContainer(const std::string& path) {
    ContainerCache();
    return files_->GetPinnedContainer(path);
  }
  bool ContainerHasFile(const std::string& path, const std::string& inner) {
    ContainerCache();
    return files_->ContainerHasFile(path, inner);
  }

  // Container n, c<n>.gob, holds x.txt with the text "c<n>".
  std::string Container(int n) {
    const std::string name = "c" + std::to_string(n) + ".gob";
    const std::string path = dir / name;
    // The file is written only when absent, so asking for container n again gives the same path
    // with its bytes and write time untouched.
    if (!std::filesystem::exists(path))
      dir.Write(name, fixture::Gob2({{"x.txt", BytesOf("c" + std::to_string(n))}}));
    return path;
  }

  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    // Keys come in the cache's own order, which the cases compare with the order of first opening.
    for (std::size_t i = 0; i < ContainerCache().Count(); ++i)
      keys.push_back(ContainerCache().KeyAt(i));
    return keys;
  }

  fixture::TempDir dir;
  mutable std::unique_ptr<TGameFiles> files_;
};

// One step of a cache scenario: open a file in container n, or pin container n.
struct Step {
  // kOpenUpperCase opens the same container under an upper-case file name; every open asks for
  // "X.TXT" in upper case.
  enum class Kind { kOpen, kOpenUpperCase, kPin } what;
  int container;
};

struct EvictionCase {
  std::string what;
  std::vector<Step> steps;
  std::vector<int> cached;  // the containers in the cache afterwards, in order
};

void PrintTo(const EvictionCase& c, std::ostream* os) {
  *os << c.what;
}

std::vector<Step> OpenRange(int first, int last) {
  std::vector<Step> steps;
  for (int n = first; n <= last; ++n) steps.push_back({Step::Kind::kOpen, n});
  return steps;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> out;
  for (int n = first; n <= last; ++n) out.push_back(n);
  return out;
}

template <class T>
std::vector<T> Join(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ContainerCacheEvictionTest : public ContainerCacheTest,
                                   public testing::WithParamInterface<EvictionCase> {};

// Each opened entry must hold its own container's text, so a wrong container behind a key shows as
// a failed read.
TEST_P(ContainerCacheEvictionTest, EvictsTheOldestUnpinnedItemWhenMoreThanTenAreHeld) {
  const EvictionCase& c = GetParam();
  for (const Step& step : c.steps) {
    std::string path = Container(step.container);
    if (step.what == Step::Kind::kPin) {
      GetPinnedContainer(path);
      continue;
    }
    if (step.what == Step::Kind::kOpenUpperCase)
      path = dir.Path() + "/C" + std::to_string(step.container) + ".GOB";
    EXPECT_EQ(ReadAll(*OpenVirtualFile(path + ">X.TXT")), "c" + std::to_string(step.container));
  }
  std::vector<std::string> expected;
  // Expected keys are the lower-case paths that Container returns, so the upper-case hits leave
  // each key spelled as it was first opened.
  for (int n : c.cached) expected.push_back(Container(n));
  EXPECT_EQ(Keys(), expected);
}

// At most eleven evictable containers are held: opening 0 to 13 leaves 3 to 13, one eviction for
// each miss past eleven. The order is that of first opening, so a hit on 0 leaves it oldest, and a
// pinned 0 is passed over for 1; twelve pinned plus one open keep all thirteen.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, ContainerCacheEvictionTest,
    testing::Values(
        EvictionCase{"eleven fit", OpenRange(0, 10), Range(0, 10)},
        EvictionCase{"the twelfth evicts the first", OpenRange(0, 11), Range(1, 11)},
        EvictionCase{"a pinned first is passed over",
                     Join({{Step::Kind::kPin, 0}}, OpenRange(1, 11)), Join({0}, Range(2, 11))},
        EvictionCase{"pinning a cached container keeps it",
                     Join(Join(OpenRange(0, 10), {{Step::Kind::kPin, 0}}), OpenRange(11, 11)),
                     Join({0}, Range(2, 11))},
        EvictionCase{"a hit does not make the oldest younger",
                     Join(Join(OpenRange(0, 10), {{Step::Kind::kOpen, 0}}), OpenRange(11, 11)),
                     Range(1, 11)},
        EvictionCase{"a path in other letter case is a hit",
                     Join(OpenRange(0, 10),
                          {{Step::Kind::kOpenUpperCase, 0}, {Step::Kind::kOpenUpperCase, 10}}),
                     Range(0, 10)},
        EvictionCase{"one eviction per miss", Join(OpenRange(0, 11), OpenRange(12, 13)),
                     Range(3, 13)},
        EvictionCase{"pinning adds without evicting",
                     {{Step::Kind::kPin, 0},
                      {Step::Kind::kPin, 1},
                      {Step::Kind::kPin, 2},
                      {Step::Kind::kPin, 3},
                      {Step::Kind::kPin, 4},
                      {Step::Kind::kPin, 5},
                      {Step::Kind::kPin, 6},
                      {Step::Kind::kPin, 7},
                      {Step::Kind::kPin, 8},
                      {Step::Kind::kPin, 9},
                      {Step::Kind::kPin, 10},
                      {Step::Kind::kPin, 11},
                      {Step::Kind::kOpen, 12}},
                     Range(0, 12)}));

TEST_F(ContainerCacheTest, AnEvictionStaysDoneWhenTheNewContainerFails) {
  // Eleven containers fill the cache.
  for (int n = 0; n <= 10; ++n) OpenVirtualFile(Container(n) + ">x.txt");
  const std::string missing = dir / "missing.gob";
  EXPECT_EQ(fixture::ErrorMessage([&] { OpenVirtualFile(missing + ">x.txt"); }),
            missing + " not found");
  // Ten are left, with c1 first: c0 was evicted for the miss and stays gone although missing.gob
  // never opened.
  EXPECT_EQ(ContainerCache().Count(), 10u);
  EXPECT_EQ(ContainerCache().KeyAt(0), Container(1));
}

TEST_F(ContainerCacheTest, OpensCompoundNamesThroughTheCache) {
  const std::string path = dir.Write(
      "res.gob",
      fixture::Gob2({{R"(mat\wall.mat)", BytesOf("wall")}, {"a>b", BytesOf("second separator")}}));
  // Entry names match without regard to case, but FullName and BaseName keep the spelling asked
  // for.
  auto file = OpenVirtualFile(path + R"(>MAT\Wall.mat)");
  EXPECT_EQ(file->FullName(), path + R"(>MAT\Wall.mat)");
  EXPECT_EQ(file->BaseName(), "Wall.mat");
  EXPECT_EQ(ReadAll(*file), "wall");
  file->Close();
  // "a>b" reaches the entry of that name, because only the first ">" splits the compound name.
  EXPECT_EQ(ReadAll(*OpenVirtualFile(path + ">a>b")), "second separator");
  EXPECT_EQ(ContainerCache().Count(), 1u);

  EXPECT_EQ(fixture::ErrorMessage([&] { OpenVirtualFile(path + R"(>mat\none.mat)"); }),
            R"(File not found: mat\none.mat)");
  EXPECT_EQ(fixture::ErrorMessage([&] { OpenVirtualFile(path + ">"); }), "File not found: ");
  // A ".wad" is a kind the system refuses, while a ".goo" is opened whatever it holds and then
  // fails as no GOB 2.0 file; neither failure adds to the cache.
  EXPECT_EQ(fixture::ErrorMessage([&] { OpenVirtualFile(dir.Write("game.wad", "IWAD") + ">x"); }),
            dir / "game.wad" + " is not a container");
  const std::string goo = dir.Write("mots.goo", "not a container");
  EXPECT_EQ(fixture::ErrorMessage([&] { OpenVirtualFile(goo + ">x"); }),
            goo + " is not a GOB 2.0 file");
  EXPECT_EQ(ContainerCache().Count(), 1u);

  // A plain name never touches the cache.
  EXPECT_EQ(OpenVirtualFile(path)->Size(),
            static_cast<std::int32_t>(fixture::ReadFileBytes(path).size()));
}

TEST_F(ContainerCacheTest, ACachedContainerIsNotReadAgainUntilItsFileChanges) {
  const std::string path = Container(0);
  EXPECT_EQ(ReadAll(*OpenVirtualFile(path + ">x.txt")), "c0");

  // The entry renamed on disk, size and time kept: the cached directory still serves the old name.
  const std::time_t stamp = fixture::LastWriteTime(path);
  fixture::Bytes bytes = fixture::ReadFileBytes(path);
  // In the GOB 2.0 layout the entries start at byte 16, each with 8 bytes of offset and size
  // before its name, so byte 24 is the first name's first character: x.txt becomes y.txt at the
  // same size.
  bytes[16 + 8] = 'y';
  fixture::WriteFileBytes(path, bytes);
  // With the write time restored the file looks unchanged, so the cache keeps the directory it
  // read first.
  fixture::SetLastWriteTime(path, stamp);
  EXPECT_EQ(ReadAll(*OpenVirtualFile(path + ">x.txt")), "c0");
  EXPECT_EQ(fixture::ErrorMessage([&] { OpenVirtualFile(path + ">y.txt"); }),
            "File not found: y.txt");

  // Once the time moves, the next open reads the directory again.
  fixture::SetLastWriteTime(path, stamp + 10);
  // The new time makes this open read the directory again, in place of the old item, as the count
  // of one shows.
  EXPECT_EQ(ReadAll(*OpenVirtualFile(path + ">y.txt")), "c0");
  EXPECT_EQ(ContainerCache().Count(), 1u);
}

TEST_F(ContainerCacheTest, ContainerHasFileAnswersQuietlyAndPins) {
  // An empty path, a missing file, a refused ".wad" and a ".goo" that is no GOB 2.0 file all
  // answer false without raising, and cache nothing.
  EXPECT_FALSE(ContainerHasFile("", "x.txt"));
  EXPECT_FALSE(ContainerHasFile(dir / "missing.gob", "x.txt"));
  EXPECT_FALSE(ContainerHasFile(dir.Write("game.wad", "x"), "x.txt"));
  EXPECT_FALSE(ContainerHasFile(dir.Write("bad.goo", "x"), "x.txt"));
  EXPECT_EQ(ContainerCache().Count(), 0u);

  const std::string path = Container(0);
  EXPECT_TRUE(ContainerHasFile(path, "X.TXT"));
  EXPECT_FALSE(ContainerHasFile(path, "y.txt"));
  ASSERT_EQ(ContainerCache().Count(), 1u);
  EXPECT_TRUE(ContainerCache().ContainerAt(0).Pinned());

  // It answers from the directory as last read, without a change check.
  const std::time_t stamp = fixture::LastWriteTime(path);
  // The rewrite drops x.txt and adds y.txt, so each answer below shows which directory replied.
  dir.Write("c0.gob", fixture::Gob2({{"y.txt", BytesOf("new")}}));
  fixture::SetLastWriteTime(path, stamp + 10);
  EXPECT_TRUE(ContainerHasFile(path, "x.txt"));
  EXPECT_FALSE(ContainerHasFile(path, "y.txt"));
}

// Asking after a file (a recent texture) keeps the container as opening a file in it would, but
// does not hold it for the rest of the run.
TEST_F(ContainerCacheTest, ContainerHoldsFileAnswersQuietlyWithoutPinning) {
  ContainerCache();
  EXPECT_FALSE(files_->ContainerHoldsFile("", "x.txt"));
  EXPECT_FALSE(files_->ContainerHoldsFile(dir / "missing.gob", "x.txt"));
  EXPECT_FALSE(files_->ContainerHoldsFile(dir.Write("bad.goo", "x"), "x.txt"));
  EXPECT_EQ(ContainerCache().Count(), 0u);

  const std::string path = Container(0);
  EXPECT_TRUE(files_->ContainerHoldsFile(path, "X.TXT"));
  EXPECT_FALSE(files_->ContainerHoldsFile(path, "y.txt"));
  ASSERT_EQ(ContainerCache().Count(), 1u);
  // Cached but unpinned, unlike after ContainerHasFile.
  EXPECT_FALSE(ContainerCache().ContainerAt(0).Pinned());
  // Eleven more containers make twelve, one past what the cache keeps, so c0 goes as the oldest
  // unpinned.
  for (int n = 1; n <= 11; ++n) OpenVirtualFile(Container(n) + ">x.txt");
  EXPECT_EQ(ContainerCache().KeyAt(0), Container(1));  // evicted as any unpinned container
}

TEST_F(ContainerCacheTest, GetPinnedContainerFindsOrOpensAndPins) {
  const std::string path = Container(0);
  OpenVirtualFile(path + ">x.txt");
  TContainerFile& cached = ContainerCache().ContainerAt(0);
  EXPECT_FALSE(cached.Pinned());
  // An upper-case path finds the same object and pins it in place, without a second item.
  TContainerFile& pinned = GetPinnedContainer(dir.Path() + "/C0.GOB");
  EXPECT_EQ(&pinned, &cached);
  EXPECT_TRUE(cached.Pinned());
  EXPECT_EQ(ContainerCache().Count(), 1u);

  const std::string missing = dir / "missing.goo";
  // A missing file raises and leaves the cache as it was.
  EXPECT_EQ(fixture::ErrorMessage([&] { GetPinnedContainer(missing); }), missing + " not found");
  EXPECT_EQ(ContainerCache().Count(), 1u);
}

TEST_F(ContainerCacheTest, FreeIfUnpinnedDestroysOnlyUnpinnedContainers) {
  auto container = OpenContainer(Container(0));
  // An unpinned container is destroyed and the pointer left null.
  FreeIfUnpinned(container);
  EXPECT_EQ(container, nullptr);

  container = OpenContainer(Container(0));
  container->Pin();
  FreeIfUnpinned(container);
  ASSERT_NE(container, nullptr);
  EXPECT_TRUE(container->HasFile("x.txt"));
  EXPECT_EQ(ContainerCache().Count(), 0u);  // OpenContainer never caches
}

TEST_F(ContainerCacheTest, CompoundNamesReachAContainerHeldInMemory) {
  // No file of that name exists: every answer comes from the bytes.
  const std::string name = dir / "memory.gob";
  // Add places a directory over bytes in memory under a key with no file behind it.
  ContainerCache().Add(name, std::make_unique<TGOB2Directory>(
                                 name, std::make_shared<const fixture::Bytes>(
                                           fixture::Gob2({{R"(mat\wall.mat)", BytesOf("wall")}}))));
  auto file = OpenVirtualFile(dir.Path() + R"(/MEMORY.GOB>MAT\Wall.mat)");
  // The container part of FullName comes out as the key was added, not as "/MEMORY.GOB" was asked,
  // while the entry part keeps the spelling asked for.
  EXPECT_EQ(file->FullName(), name + R"(>MAT\Wall.mat)");
  EXPECT_EQ(ReadAll(*file), "wall");
  file->Close();
  EXPECT_EQ(fixture::ErrorMessage([&] { OpenVirtualFile(name + R"(>mat\none.mat)"); }),
            R"(File not found: mat\none.mat)");
  // ContainerHasFile answers from the bytes too, and pins the container.
  EXPECT_TRUE(ContainerHasFile(name, R"(mat\wall.mat)"));
  EXPECT_TRUE(ContainerCache().ContainerAt(0).Pinned());
  EXPECT_EQ(ContainerCache().Count(), 1u);
}

TEST_F(ContainerCacheTest, ShutDownDestroysEveryContainerButNoOpenFile) {
  auto file = OpenVirtualFile(Container(0) + ">x.txt");
  GetPinnedContainer(Container(1));
  EXPECT_EQ(ContainerCache().Count(), 2u);
  // The file read next was opened before the cache went, and reads through a container file of its
  // own.
  DestroyContainerCache();
  EXPECT_EQ(ReadAll(*file), "c0");
  file->Close();
  // ContainerCache builds a new TGameFiles here, so the count is that of a fresh cache.
  EXPECT_EQ(ContainerCache().Count(), 0u);  // used again: a new, empty cache
}

// convert's workers open entries of one container through the cache at once: each reads its own
// bytes, and the container's directory is read once.
TEST_F(ContainerCacheTest, ThreadsOpenEntriesThroughTheCacheAtOnce) {
  std::vector<fixture::GobEntry> entries;
  for (int i = 0; i < 200; ++i) {
    entries.push_back(
        {"mat\\t" + std::to_string(i) + ".mat", BytesOf("entry " + std::to_string(i))});
  }
  const std::string path = dir.Write("many.gob", fixture::Gob2(entries));
  ContainerCache();
  std::vector<std::string> failures(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < failures.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round) {
        // Thread t reads entries t, 2t + 1, 3t + 2 and on, stepping by t + 1: thread 0 reads all
        // 200, thread 3 every fourth from 3, so many entries are opened by several threads at
        // once.
        for (std::size_t i = t; i < entries.size(); i += 1 + t) {
          const std::string got = ReadAll(*files_->OpenVirtualFile(path + ">" + entries[i].name));
          // Each thread writes only its own slot of failures, so no lock is needed; a slot keeps
          // the last mismatch seen.
          if (got != "entry " + std::to_string(i)) failures[t] = entries[i].name + ": " + got;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<std::string>(4));
  EXPECT_EQ(ContainerCache().Count(), 1u);
}

}  // namespace
