#include <gmock/gmock.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "messages/message_report.h"
#include "platform/errors.h"
#include "testing/fixtures.h"
#include "vfs/game_files.h"

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::GobEntry;

// A disk name as the lookup gives it, with the system's own separators.
std::string OnDisk(std::string name) {
  if (name.find('>') == std::string::npos) name = fs::path(name).make_preferred().string();
  return name;
}

// Files on disk (below the current folder) and in the two containers, each holding its own name.
class GameFileLookupTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* path :
         {"Mat/wall.mat", "Mat/both.mat", "3do/mat/deep.mat", "misc/ai/a.ai", "misc/ai/b.ai0",
          "misc/ai/c.ai2", "misc/ai/d.ai1", "sound/s.wav", "voiceuu/v.wav", "cog/disk.cog",
          "picture.bmp", "mat/order.mat", "3do/mat/order.mat"}) {
      dir.Write(path, std::string(path));
    }
    jk = dir.Write(
        "Resource/res2.gob",
        fixture::Gob2(Entries({R"(mat\both.mat)", R"(mat\jk.mat)", R"(3do\mat\jkdeep.mat)",
                               R"(mat\shared.mat)", R"(3do\mat\split.mat)", R"(cog\jk.cog)",
                               R"(sound\s2.wav)", R"(misc\cmp\dflt.cmp)", R"(mat\picture.bmp)"})));
    mots =
        dir.Write("Resource/jkmres.goo",
                  fixture::Gob2(Entries({R"(mat\shared.mat)", R"(mat\split.mat)", R"(mat\mots.mat)",
                                         R"(3do\mat\motsdeep.mat)", R"(cog\mots.cog)"})));
    JkResourcePath = jk;
    MotsResourcePath = mots;
    previous_folder = fs::current_path();
    fs::current_path(dir.Path());
    SetMessageLogHandler([this](const TMessage& message) { log.push_back(message.Line()); });
  }
  void TearDown() override {
    fs::current_path(previous_folder);
    SetMessageLogHandler({});
  }

  std::unique_ptr<TFile> LocateGameFile(const std::string& name) {
    return files.LocateGameFile(name);
  }
  TContainerCache& ContainerCache() { return files.ContainerCache(); }

  static std::vector<GobEntry> Entries(std::initializer_list<const char*> names) {
    std::vector<GobEntry> entries;
    for (const char* n : names) entries.push_back({n, fixture::BytesOf(n)});
    return entries;
  }

  // The full name of the file found, or the error's message.
  std::string Locate(const std::string& name) {
    try {
      return LocateGameFile(name)->FullName();
    } catch (const Exception& e) {
      return e.what();
    }
  }

  fixture::TempDir dir;
  std::string jk, mots;
  fs::path previous_folder;
  std::vector<std::string> log;
  TGameFiles files;
  std::string& JkResourcePath = files.JkResourcePath;
  std::string& MotsResourcePath = files.MotsResourcePath;
};

TEST_F(GameFileLookupTest, FindsEachFileInTheFirstPlaceThatHasIt) {
  const std::pair<std::string, std::string> cases[] = {
      // Disk folders, whatever the case of their letters on disk or in the name.
      {"wall.mat", "Mat/wall.mat"},
      {"WALL.MAT", "Mat/wall.mat"},
      {"deep.mat", "3do/mat/deep.mat"},
#ifdef _WIN32
      {"order.mat", "Mat/order.mat"},  // mat/ and Mat/ are one folder there
#else
      {"order.mat", "mat/order.mat"},
#endif
      // Disk before the containers.
      {"both.mat", "Mat/both.mat"},
      // The JK container before MotS, both of its folders before any of MotS.
      {"jk.mat", jk + R"(>mat\jk.mat)"},
      {"Jk.MaT", jk + R"(>mat\Jk.MaT)"},
      {"jkdeep.mat", jk + R"(>3do\mat\jkdeep.mat)"},
      {"shared.mat", jk + R"(>mat\shared.mat)"},
      {"split.mat", jk + R"(>3do\mat\split.mat)"},
      {"mots.mat", mots + R"(>mat\mots.mat)"},
      {"motsdeep.mat", mots + R"(>3do\mat\motsdeep.mat)"},
      // The other rows.
      {"a.ai", "misc/ai/a.ai"},
      {"b.ai0", "misc/ai/b.ai0"},
      {"c.ai2", "misc/ai/c.ai2"},
      {"s.wav", "sound/s.wav"},
      {"v.wav", "voiceuu/v.wav"},
      {"disk.cog", "cog/disk.cog"},
      {"jk.cog", jk + R"(>cog\jk.cog)"},
      {"dflt.cmp", jk + R"(>misc\cmp\dflt.cmp)"},
      // The name itself, whatever its extension.
      {"picture.bmp", "picture.bmp"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(Locate(name), OnDisk(expected)) << name;
  EXPECT_TRUE(log.empty());
}

TEST_F(GameFileLookupTest, FailsWhereNoStepHasTheFile) {
  const std::string cases[] = {
      "d.ai1",                // no row for the extension
      "s2.wav",               // sounds are looked for on disk only
      "mots.cog",             // scripts in the JK container only
      "noext",                // no extension
      "",                     // nothing at all
      "absent.mat",           //
      jk + R"(>mat\jk.mat)",  // a compound name is no file on disk and no inner path
      "mat/picture.bmp",      // a disk folder of the name itself is no step
  };
  for (const std::string& name : cases) {
    log.clear();
    EXPECT_EQ(Locate(name), "Can't find file anywhere: " + name) << name;
    EXPECT_EQ(log, std::vector<std::string>{"Warning: Can't find file anywhere: " + name}) << name;
  }
}

TEST_F(GameFileLookupTest, AFullPathOpensDirectly) {
  const std::string path = dir / "Mat/wall.mat";
  const auto file = LocateGameFile(path);
  EXPECT_EQ(file->FullName(), path);
  std::string content(12, '\0');
  EXPECT_EQ(file->ReadBlock(content.data(), 12), 12);
  EXPECT_EQ(content, "Mat/wall.mat");
}

TEST_F(GameFileLookupTest, AContainerFileReadsFromItsStart) {
  const auto file = LocateGameFile("split.mat");
  std::string content(17, '\0');
  EXPECT_EQ(file->ReadBlock(content.data(), 17), 17);
  EXPECT_EQ(content, R"(3do\mat\split.mat)");
  EXPECT_EQ(file->Size(), 17);
}

TEST_F(GameFileLookupTest, NamesWithoutARowAskNoContainer) {
  Locate("d.ai1");
  Locate("noext");
  EXPECT_EQ(ContainerCache().Count(), 0u);
  Locate("absent.mat");
  EXPECT_EQ(ContainerCache().Count(), 2u);  // both asked, and kept for the rest of the run
}

TEST_F(GameFileLookupTest, EmptyContainerPathsLeaveOnlyTheDisk) {
  JkResourcePath.clear();
  MotsResourcePath.clear();
  EXPECT_EQ(Locate("wall.mat"), OnDisk("Mat/wall.mat"));
  EXPECT_EQ(Locate("jk.mat"), "Can't find file anywhere: jk.mat");
  EXPECT_EQ(ContainerCache().Count(), 0u);
}

TEST_F(GameFileLookupTest, AWrongContainerPathIsSilentlySkipped) {
  JkResourcePath = dir / "Resource/missing.gob";
  EXPECT_EQ(Locate("wall.mat"), OnDisk("Mat/wall.mat"));
  EXPECT_EQ(Locate("shared.mat"), mots + R"(>mat\shared.mat)");
  EXPECT_EQ(Locate("jk.cog"), "Can't find file anywhere: jk.cog");
  JkResourcePath = dir / "picture.bmp";  // a file that is no container
  EXPECT_EQ(Locate("split.mat"), mots + R"(>mat\split.mat)");
}

}  // namespace
