#include "app/settings/container_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/errors.h"
#include "platform/native_path.h"
#include "platform/qt/registry_key.h"
#include "testing/fixtures.h"

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

class ContainerSettingsTest : public testing::Test {
 protected:
  void SetUp() override { TRegistryKey::SetStoreFolder(dir.Path()); }
  void TearDown() override { TRegistryKey::SetStoreFolder(""); }

  void MakeKey(const char* path, const Values& values) {
    TRegistryKey key;
    ASSERT_TRUE(key.OpenKey(path, true));
    for (const auto& [name, value] : values) key.WriteString(name, value);
  }

  struct Expect {
    bool missing;
    std::string jk, mots;
  };

  // What a program keeps of the settings it reads, and where it stores them from.
  void LoadContainerSettings() {
    const TContainerSettings loaded = ::LoadContainerSettings();
    SettingsKeyMissing = loaded.key_missing;
    JkResourcePath = loaded.jk;
    MotsResourcePath = loaded.mots;
    problem = loaded.problem;
  }
  void StoreContainerSettings() { ::StoreContainerSettings(JkResourcePath, MotsResourcePath); }
  const std::string& ContainerSettingsProblem() const { return problem; }

  void ExpectLoaded(const Expect& e) {
    LoadContainerSettings();
    EXPECT_EQ(SettingsKeyMissing, e.missing);
    EXPECT_EQ(JkResourcePath, e.jk);
    EXPECT_EQ(MotsResourcePath, e.mots);
  }

  fixture::TempDir dir;
  bool SettingsKeyMissing = false;
  std::string JkResourcePath, MotsResourcePath, problem;
};

TEST_F(ContainerSettingsTest, NoKeysAtAll) {
  ExpectLoaded({true, "", ""});
  EXPECT_EQ(ContainerSettingsProblem(), "");
}

TEST_F(ContainerSettingsTest, StoredPathsAreUsedAsTheyStand) {
  MakeKey(kSettingsKey,
          {{"JKGOB", R"(C:\JK\Resource\Res2.gob)"}, {"MOTSGOB", " /games/mots/jkmres.goo "}});
  ExpectLoaded({false, R"(C:\JK\Resource\Res2.gob)", " /games/mots/jkmres.goo "});
}

TEST_F(ContainerSettingsTest, AKeyWithoutValuesCountsAsPresent) {
  MakeKey(kSettingsKey, {});
  ExpectLoaded({false, "", ""});
}

#ifdef _WIN32
TEST_F(ContainerSettingsTest, GameFoldersAloneGiveThePathsAndTheDialog) {
  MakeKey(kGameFoldersKey, {{"JKDIR", R"(C:\Games\JK\)"}, {"MOTSDIR", R"(C:\Games\MotS\)"}});
  ExpectLoaded({true, R"(C:\Games\JK\Resource\res2.gob)", R"(C:\Games\MotS\Resource\jkmres.goo)"});
}

TEST_F(ContainerSettingsTest, GameFoldersWinOverStoredPaths) {
  MakeKey(kSettingsKey, {{"JKGOB", "stored.gob"}, {"MOTSGOB", "stored.goo"}});
  MakeKey(kGameFoldersKey, {{"JKDIR", R"(C:\Games\JK)"}});
  // No separator is added, and a missing folder value reads as empty.
  ExpectLoaded({false, R"(C:\Games\JKResource\res2.gob)", R"(Resource\jkmres.goo)"});
}
#else
// The games' folders as a Linux user keeps them: the containers are found below them whatever the
// letter case of the folder and file on disk, with or without a closing "/".
TEST_F(ContainerSettingsTest, GameFoldersFindTheirContainersWhateverTheCase) {
  const fixture::TempDir games;
  const std::string res2 = games.Write("jk/RESOURCE/Res2.GOB", std::string("GOB "));
  const std::string jkmres = games.Write("mots/resource/JKMRES.goo", std::string("GOB "));
  MakeKey(kGameFoldersKey, {{"JKDIR", games / "jk/"}, {"MOTSDIR", games / "mots"}});
  ExpectLoaded({true, res2, jkmres});
}

TEST_F(ContainerSettingsTest, GameFoldersWinOverStoredPaths) {
  const fixture::TempDir games;
  const std::string res2 = games.Write("jk/Resource/res2.gob", std::string("GOB "));
  MakeKey(kSettingsKey, {{"JKGOB", "stored.gob"}, {"MOTSGOB", "stored.goo"}});
  MakeKey(kGameFoldersKey, {{"JKDIR", games / "jk/"}, {"MOTSDIR", games / "nothing/"}});
  // A folder without the container gives the path as formed; a missing folder value reads as
  // empty, which leaves the path relative to the current folder.
  ExpectLoaded({false, res2, games / "nothing/Resource/jkmres.goo"});
  MakeKey(kGameFoldersKey, {{"JKDIR", ""}, {"MOTSDIR", ""}});
  ExpectLoaded({false, "Resource/res2.gob", "Resource/jkmres.goo"});
}
#endif

TEST_F(ContainerSettingsTest, StoringWritesBothValuesForTheNextStart) {
  LoadContainerSettings();
  JkResourcePath = "/games/jk/Resource/res2.gob";
  MotsResourcePath = "";
  StoreContainerSettings();
  ExpectLoaded({false, "/games/jk/Resource/res2.gob", ""});
#ifdef _WIN32
  EXPECT_EQ(TRegistryKey::StoreLocation(kSettingsKey),
            "HKEY_CURRENT_USER\\" + TRegistryKey::StoreRootKey() + "\\Ostrander\\Velmora");
#else
  EXPECT_TRUE(fs::is_regular_file(dir / "Ostrander/Velmora.conf"));
  EXPECT_EQ(TRegistryKey::StoreLocation(kSettingsKey), dir / "Ostrander/Velmora.conf");
#endif
}

TEST_F(ContainerSettingsTest, AValueThatIsNotAStringReadsAsEmpty) {
#ifdef _WIN32
  // A number and bytes where the strings belong, as another program could leave them.
  const std::wstring key =
      NativePath(TRegistryKey::StoreRootKey() + "\\Ostrander\\Velmora").wstring();
  const DWORD number = 5;
  const BYTE bytes[] = {1, 2, 3};
  ASSERT_EQ(
      RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"JKGOB", REG_DWORD, &number, sizeof(number)),
      ERROR_SUCCESS);
  ASSERT_EQ(
      RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"MOTSGOB", REG_BINARY, bytes, sizeof(bytes)),
      ERROR_SUCCESS);
#else
  dir.Write("Ostrander/Velmora.conf",
            std::string("[General]\nJKGOB=a, b\nMOTSGOB=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"));
#endif
  ExpectLoaded({false, "", ""});
}

TEST_F(ContainerSettingsTest, ADamagedFileMeansEmptyPathsTheDialogAndOneNote) {
  if (!fixture::kSettingsInFiles) GTEST_SKIP() << fixture::kWhyNoSettingsFiles;
  dir.Write("Ostrander/Velmora.conf", std::string("[General\nJKGOB=x.gob\n\xff\xfe[[["));
  ExpectLoaded({true, "", ""});
  EXPECT_THAT(ContainerSettingsProblem(), testing::HasSubstr("cannot be read"));
  // Confirming the dialog starts the key afresh and keeps the damaged file aside.
  JkResourcePath = "new.gob";
  StoreContainerSettings();
  ExpectLoaded({false, "new.gob", ""});
  EXPECT_EQ(ContainerSettingsProblem(), "");
  EXPECT_TRUE(fs::exists(dir / "Ostrander/Velmora.conf.damaged"));
}

// The settings store parses a file once a run; a second reading of the same damaged file must not
// take it for a sound one.
TEST_F(ContainerSettingsTest, ADamagedFileStaysDamagedWhenReadAgainInOneRun) {
  if (!fixture::kSettingsInFiles) GTEST_SKIP() << fixture::kWhyNoSettingsFiles;
  dir.Write("Ostrander/Velmora.conf", std::string("[General\nJKGOB=x.gob\n"));
  for (int reading = 0; reading < 3; ++reading) {
    ExpectLoaded({true, "", ""});
    EXPECT_THAT(ContainerSettingsProblem(), testing::HasSubstr("cannot be read")) << reading;
    TRegistryKey key;
    ASSERT_TRUE(key.OpenKey(kSettingsKey, false));
    EXPECT_TRUE(key.Damaged()) << reading;
    EXPECT_EQ(key.ReadString("JKGOB"), "") << reading;
  }
  // Mended, it is read as it now stands.
  dir.Write("Ostrander/Velmora.conf", std::string("[General]\nJKGOB=mended.gob\n"));
  ExpectLoaded({false, "mended.gob", ""});
}

TEST_F(ContainerSettingsTest, AStoreThatCannotBeWrittenNamesTheValue) {
  if (!fixture::kPosixPermissions) GTEST_SKIP() << fixture::kWhyNoPosixPermissions;
  fs::create_directories(dir / "Ostrander");
  fs::permissions(dir / "Ostrander", fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
  fixture::Unprivileged as_user;
  try {
    StoreContainerSettings();
    FAIL() << "stored";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Failed to set data for 'JKGOB'");
  }
}

}  // namespace
