// find, settings, and the commands that look their textures up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/cli/tests/cli_runner.h"
#include "app/settings/container_settings.h"
#include "imaging/palette.h"
#include "platform/qt/registry_key.h"
#include "testing/fixtures.h"
#include "vfs/container_cache.h"

namespace {

using fixture::Bytes;
using testing::HasSubstr;

class CliLookupTest : public testing::Test {
 protected:
  // Builds two containers in the temporary folder and points the settings store at a second
  // temporary folder, so that each test starts with empty settings and its own files. The colormap
  // has a palette and a single 256-byte light row; every index in that row is 7, so any picture
  // exported through it draws entirely in entry 7's colour.
  void SetUp() override {
    // A colormap whose light table sends every index to 7, and whose palette entry 7 is (1, 2, 3).
    Bytes cmp(16960 + 256, 0);
    std::copy_n("CMP ", 4, cmp.begin());
    // Entry 7 starts at 64 + 3 * 7 = 85; its red, green and blue are written there in that order.
    cmp[64 + 21] = 1, cmp[64 + 22] = 2, cmp[64 + 23] = 3;
    // Only one row follows offset 16960, so these 256 bytes are the whole light table.
    std::fill(cmp.begin() + 16960, cmp.end(), 7);
    // Names inside a container use backslashes and folders, so the raw strings keep them as
    // written; the JK container holds both the texture and the colormap that later tests open by
    // their inside path.
    jk = dir.Write("jk/res2.gob", fixture::Gob2({{R"(mat\inside.mat)", fixture::PatternMat(5, 3)},
                                                 {R"(misc\cmp\seven.cmp)", cmp}}));
    mots = dir.Write("mots/jkmres.goo",
                     fixture::Gob2({{R"(3do\mat\other.mat)", fixture::ColourMat(9)}}));
    TRegistryKey::SetStoreFolder(store.Path());
  }
  // Puts the store folder back to an empty path, so that later tests do not write into this test's
  // temporary store.
  void TearDown() override { TRegistryKey::SetStoreFolder(""); }
  void StoreSettings(const std::string& jk_path, const std::string& mots_path) {
    TRegistryKey key;
    ASSERT_TRUE(key.OpenKey(kSettingsKey, true));
    key.WriteString("JKGOB", jk_path);
    key.WriteString("MOTSGOB", mots_path);
  }

  // dir holds the files the tests read and write; store is the folder where TRegistryKey keeps the
  // settings.
  fixture::TempDir dir, store;
  // Full paths of the JK and MotS containers written in SetUp.
  std::string jk, mots;
};

TEST_F(CliLookupTest, FindPrintsTheNameItOpened) {
  CliResult r = RunCliWith({"find", "--jk", jk, "--mots", mots, "inside.mat"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, jk + R"(>mat\inside.mat)"
                        "\n");
  r = RunCliWith({"find", "--jk", jk, "--mots", mots, "OTHER.MAT"});
  EXPECT_EQ(r.out, mots + R"(>3do\mat\OTHER.MAT)"
                          "\n");
}

TEST_F(CliLookupTest, FindTakesTheContainersFromTheSettings) {
  StoreSettings(jk, mots);
  // Neither --jk nor --mots is given, so both containers come from the stored JKGOB and MOTSGOB.
  CliResult r = RunCliWith({"find", "other.mat"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, mots + R"(>3do\mat\other.mat)"
                          "\n");
  // An option given wins over the store.
  r = RunCliWith({"find", "--mots", "", "other.mat"});
  // The empty --mots replaces the stored MotS path, so other.mat, which only the MotS container
  // holds, is found nowhere and the status is 1.
  EXPECT_EQ(r.status, 1);
}

TEST_F(CliLookupTest, FoundNowhereIsTheLookupsMessage) {
  const CliResult r = RunCliWith({"find", "--jk", jk, "nowhere.mat"});
  EXPECT_EQ(r.status, 1);
  // A failed lookup writes nothing to standard output; the whole message goes to standard error.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Can't find file anywhere: nowhere.mat\n");
}

// A file found nowhere may be missing because a container given on the command line is.
TEST_F(CliLookupTest, FoundNowhereNamesTheContainersGivenThatDoNotExist) {
  const std::string nosuch = dir / "nosuch.gob";
  CliResult r = RunCliWith({"find", "--jk", nosuch, "--mots", mots, "wall.mat"});
  EXPECT_EQ(r.status, 1);
  // The lookup message comes first, and each given container that is missing follows it on its own
  // line, tagged with its option.
  EXPECT_EQ(r.err, "Can't find file anywhere: wall.mat\n--jk: " + nosuch + " does not exist\n");
  r = RunCliWith({"info", "--jk", jk, "--mots", dir.Path(), "wall.mat"});
  EXPECT_EQ(r.status, 1);
  // info puts the asked-for name in front of its error. A folder given as a container is reported
  // as a folder, not as missing.
  EXPECT_EQ(r.err, "wall.mat: Can't find file anywhere: wall.mat\n--mots: " + dir.Path() +
                       " is a folder\n");
  // Found all the same: nothing more is said.
  r = RunCliWith({"find", "--jk", jk, "--mots", nosuch, "inside.mat"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST_F(CliLookupTest, InfoAndExportFindTexturesInContainers) {
  CliResult r = RunCliWith({"info", "--json", "--jk", jk, "inside.mat"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr(R"("kind": "texture", "width": 5, "height": 3)"));
  // The JSON escapes each backslash, which is why the raw string holds two of them.
  EXPECT_THAT(r.out, HasSubstr(R"(res2.gob>mat\\inside.mat")"));

  r = RunCliWith({"export", "--mots", mots, "other.mat", dir / "other.bmp"});
  EXPECT_EQ(r.status, 0) << r.err;
  const Bytes bmp = fixture::ReadFileBytes(dir / "other.bmp");
  // A BMP of 8-bit indices has 54 header bytes and 256 four-byte palette entries, 1078 in all. A
  // 64-pixel row needs no padding, so the file is 1078 + 64 * 64 bytes, and the first pixel index
  // sits at 1078.
  ASSERT_EQ(bmp.size(), 1078u + 64 * 64);
  EXPECT_EQ(bmp[1078], 9);
}

// A name with ">" is a file inside a container, as cat takes it; no settings are needed.
TEST_F(CliLookupTest, TexturesNamedInsideAContainerOpenThere) {
  const std::string inside = jk + R"(>mat\inside.mat)";
  CliResult r = RunCliWith({"info", inside});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, inside + ": texture, 5 x 3 pixels\n");

  r = RunCliWith({"export", inside, dir / "inside.bmp"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Each BMP row is padded to a multiple of four bytes, so the 5-pixel rows take 8 bytes each, and
  // 3 rows add 24 bytes after the 1078.
  EXPECT_EQ(fixture::ReadFileBytes(dir / "inside.bmp").size(), 1078u + 8 * 3);

  r = RunCliWith({"sprite", inside, dir / "inside.spr"});
  EXPECT_EQ(r.status, 0) << r.err;
  const Bytes spr = fixture::ReadFileBytes(dir / "inside.spr");
  EXPECT_THAT(std::string(spr.begin(), spr.end()), HasSubstr("\ninside.mat  0  0.02     0.01 "));

  struct Case {
    std::string name, err;
  } failures[] = {
      {jk + R"(>mat\absent.mat)", R"(File not found: mat\absent.mat)"},
      {dir / "none.gob>mat\\inside.mat", dir / "none.gob not found"},
      {jk + R"(>misc\cmp\seven.cmp)", "Not a MAT file"},
  };
  for (const Case& c : failures) {
    r = RunCliWith({"info", c.name});
    EXPECT_EQ(r.status, 1);
    // The message is the name as given, a colon, then the reason.
    EXPECT_EQ(r.err, c.name + ": " + c.err + "\n");
  }
}

// A disk file whose own name holds ">" still opens as that file.
TEST_F(CliLookupTest, ADiskFileNamedWithAnArrowOpensAsItself) {
  // Skipped on file systems that cannot hold every character in a file name, since the test needs
  // ">" in one.
  if (!fixture::kAnyCharacterInNames) GTEST_SKIP() << fixture::kWhyNotAnyCharacterInNames;
  const std::string odd = dir.Write("a>b.mat", fixture::PatternMat(2, 2));
  const CliResult r = RunCliWith({"info", odd});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, odd + ": texture, 2 x 2 pixels\n");
}

TEST_F(CliLookupTest, ExportWithAColormapColoursThePicture) {
  const std::string cmp = jk + R"(>misc\cmp\seven.cmp)";
  CliResult r =
      RunCliWith({"export", "--jk", jk, "--colormap", cmp, "inside.mat", dir / "lit.bmp"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Bytes bmp = fixture::ReadFileBytes(dir / "lit.bmp");
  // Every entry takes entry 7's colour: blue, green, red.
  for (int i : {0, 7, 100, 255}) {
    // BMP palette entries are stored as blue, green, red, reserved, starting at byte 54; (1, 2, 3)
    // therefore reads back as 3, 2, 1.
    EXPECT_EQ(bmp[54 + 4 * i], 3) << i;
    EXPECT_EQ(bmp[54 + 4 * i + 1], 2) << i;
    EXPECT_EQ(bmp[54 + 4 * i + 2], 1) << i;
  }

  r = RunCliWith(
      {"export", "--jk", jk, "--colormap", dir / "absent.cmp", "inside.mat", dir / "x.bmp"});
  EXPECT_EQ(r.status, 1);
  // An unreadable colormap is a failed run (status 1), not wrong usage (status 2).
  EXPECT_EQ(r.err, dir / "absent.cmp" + ": Cannot read the colormap\n");
}

// A colormap starts with "CMP " and holds at least its palette; anything else is refused, whether
// given or stored, and nothing is written.
TEST_F(CliLookupTest, AFileThatIsNotAColormapIsRefused) {
  // 64 header bytes plus 256 RGB entries of 3 bytes each is the smallest file accepted here.
  // Dropping its last byte makes it too short, and a file of full size with no "CMP " at its start
  // is refused as well.
  Bytes palette_only(64 + 768, 0);
  std::copy_n("CMP ", 4, palette_only.begin());
  Bytes short_of_palette = palette_only;
  short_of_palette.pop_back();
  Bytes no_magic(16960 + 256, 0);
  const std::string texture = dir.Write("fire.mat", fixture::PatternMat(4, 4));
  const std::string empty = dir.Write("empty.cmp", Bytes{});
  const std::string short_one = dir.Write("short.cmp", short_of_palette);
  const std::string plain = dir.Write("plain.cmp", no_magic);
  for (const std::string& refused : {texture, empty, short_one, plain}) {
    const CliResult r = RunCliWith({"export", "--colormap", refused, texture, dir / "x.png"});
    EXPECT_EQ(r.status, 1);
    // The path appears twice, once as the prefix of the message and once inside the reason.
    EXPECT_EQ(r.err, refused + ": " + refused + " is not a colormap\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
  }
  // Its palette is enough: the light table that is missing leaves every entry where it is.
  const std::string least = dir.Write("least.cmp", palette_only);
  const CliResult r = RunCliWith({"export", "--colormap", least, texture, dir / "x.bmp"});
  // This file has no light table, and it is still accepted.
  EXPECT_EQ(r.status, 0) << r.err;

  StoreSettings(jk, mots);
  {
    TRegistryKey key;
    ASSERT_TRUE(key.OpenKey(kSettingsKey, true));
    key.WriteString("COLORMAP", texture);
  }
  const CliResult stored = RunCliWith({"convert", dir.Path(), dir / "out"});
  EXPECT_EQ(stored.status, 1);
  // A refused stored colormap names the settings entry and where the store lives, then the same
  // reason that a colormap given with --colormap would get.
  EXPECT_EQ(stored.err, texture + ": Cannot read the colormap of the settings (COLORMAP in " +
                            TRegistryKey::StoreLocation(kSettingsKey) + "): " + texture +
                            " is not a colormap\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

// The palette that seven.cmp draws: every index goes through the light row to 7, and entry 7 is
// (1, 2, 3), so all 256 entries come out as (1, 2, 3).
TPalette AllLikeSeven() {
  TPalette palette{};
  for (int i = 0; i < 256; ++i) palette[3 * i] = 1, palette[3 * i + 1] = 2, palette[3 * i + 2] = 3;
  return palette;
}

// Without --colormap, export and convert colour their pictures with the stored COLORMAP, as the
// window does; --colormap builtin gives the built-in palette whatever is stored.
TEST_F(CliLookupTest, TheStoredColormapColoursExportAndConvert) {
  StoreSettings(jk, mots);
  {
    TRegistryKey key;
    ASSERT_TRUE(key.OpenKey(kSettingsKey, true));
    key.WriteString("COLORMAP", jk + R"(>misc\cmp\seven.cmp)");
  }
  CliResult r = RunCliWith({"export", "inside.mat", dir / "stored.bmp"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fixture::BmpPalette(dir / "stored.bmp"), AllLikeSeven());

  r = RunCliWith({"export", "--colormap", "builtin", "inside.mat", dir / "builtin.bmp"});
  ASSERT_EQ(r.status, 0) << r.err;
  // "builtin" picks DefaultPalette even while a colormap is stored.
  EXPECT_EQ(fixture::BmpPalette(dir / "builtin.bmp"), DefaultPalette);

  dir.Write("loose/a.mat", fixture::PatternMat(4, 4));
  // convert uses the stored colormap in the same way, here with a single job.
  r = RunCliWith({"convert", "--format", "bmp", "--jobs", "1", dir / "loose", dir / "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fixture::BmpPalette(dir / "out/a.bmp"), AllLikeSeven());
  r = RunCliWith(
      {"convert", "--format", "bmp", "--colormap", "builtin", dir / "loose", dir / "plain"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fixture::BmpPalette(dir / "plain/a.bmp"), DefaultPalette);
}

// A stored colormap that cannot be read ends the command with the reason; nothing is written.
TEST_F(CliLookupTest, AnUnreadableStoredColormapEndsTheCommand) {
  StoreSettings(jk, mots);
  const std::string gone = jk + R"(>misc\cmp\gone.cmp)";
  {
    TRegistryKey key;
    ASSERT_TRUE(key.OpenKey(kSettingsKey, true));
    key.WriteString("COLORMAP", gone);
  }
  // export and convert both fail with this same text, before they write anything.
  const std::string expected = gone + ": Cannot read the colormap of the settings (COLORMAP in " +
                               TRegistryKey::StoreLocation(kSettingsKey) +
                               R"(): File not found: misc\cmp\gone.cmp)"
                               "\n";
  CliResult r = RunCliWith({"export", "inside.mat", dir / "x.bmp"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, expected);
  EXPECT_FALSE(std::filesystem::exists(dir / "x.bmp"));
  dir.Write("loose/a.mat", fixture::PatternMat(4, 4));
  r = RunCliWith({"convert", dir / "loose", dir / "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, expected);
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  // A colormap given wins over the stored one.
  r = RunCliWith({"export", "--colormap", "builtin", "inside.mat", dir / "x.bmp"});
  // "builtin" means the stored colormap is never read, so its missing file does not matter.
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(CliLookupTest, SettingsShowsTheStoreAndThePaths) {
  CliResult r = RunCliWith({"settings"});
  EXPECT_EQ(r.status, 0);
  const std::string location = TRegistryKey::StoreLocation(kSettingsKey);
#ifndef _WIN32
  // The check that the location is a file under the store folder runs only off Windows.
  EXPECT_EQ(location, store / "Ostrander/Velmora.conf");
#endif
  EXPECT_THAT(r.out, HasSubstr("settings: " + location + " (not present)\n"));
  EXPECT_THAT(r.out, HasSubstr("JK container: (none)\n"));
  EXPECT_THAT(r.out, HasSubstr("MotS container: (none)\n"));
  // With nothing stored, the store is reported as not present, the containers as none, and the
  // colormap as the built-in palette.
  EXPECT_THAT(r.out, HasSubstr("colormap: built-in palette\n"));

  // Paths that name no file are marked.
  const std::string gone = dir / "gone.gob";
  // A folder given as the MotS path is marked not present, just like a file that is missing.
  StoreSettings(gone, dir.Path());
  {
    TRegistryKey key;
    ASSERT_TRUE(key.OpenKey(kSettingsKey, true));
    key.WriteString("COLORMAP", jk + R"(>misc\cmp\gone.cmp)");
  }
  r = RunCliWith({"settings"});
  EXPECT_THAT(r.out, HasSubstr("JK container: " + gone + " (not present)\n"));
  EXPECT_THAT(r.out, HasSubstr("MotS container: " + dir.Path() + " (not present)\n"));
  EXPECT_THAT(r.out, HasSubstr("colormap: " + jk +
                               R"(>misc\cmp\gone.cmp (not present))"
                               "\n"));
  {
    TRegistryKey key;
    ASSERT_TRUE(key.OpenKey(kSettingsKey, true));
    // An empty COLORMAP counts as none, so the block below reports the built-in palette again.
    key.WriteString("COLORMAP", "");
  }

  StoreSettings(jk, mots);
  r = RunCliWith({"settings"});
  // Once the store holds values, the location line has no "(not present)".
  EXPECT_THAT(r.out, HasSubstr("settings: " + location + "\n"));
  EXPECT_THAT(r.out, HasSubstr("JK container: " + jk + "\n"));
  EXPECT_THAT(r.out, HasSubstr("MotS container: " + mots + "\n"));
  EXPECT_THAT(r.out, HasSubstr("colormap: built-in palette\n"));
  {
    TRegistryKey key;
    ASSERT_TRUE(key.OpenKey(kSettingsKey, true));
    key.WriteString("COLORMAP", jk + R"(>misc\cmp\seven.cmp)");
  }
  r = RunCliWith({"settings"});
  EXPECT_THAT(r.out, HasSubstr("colormap: " + jk +
                               R"(>misc\cmp\seven.cmp)"
                               "\n"));
}

// The games' folders as they lie on a Linux disk: the container below the folder is found whatever
// its letter case, and it wins over a stored container path.
TEST_F(CliLookupTest, TheGameFoldersGiveTheContainersOnDisk) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows joins the game folder and Resource\\res2.gob as they stand";
#endif
  // The copy sits under "resource" and "RES2.gob", in a different letter case from the one the
  // lookup joins. The stored JKGOB names the MotS container, so finding the copy shows that the
  // game folder wins over the stored path.
  const std::string res2 = dir.Write("games/jk/resource/RES2.gob", fixture::ReadFileBytes(jk));
  StoreSettings(mots, "");
  TRegistryKey key;
  ASSERT_TRUE(key.OpenKey(kGameFoldersKey, true));
  key.WriteString("JKDIR", dir / "games/jk/");
  // The key is closed before the commands run, as the other tests do by ending a block.
  key.CloseKey();
  CliResult r = RunCliWith({"settings"});
  // The JK container shown is the one found below the game folder, not the stored JKGOB.
  EXPECT_THAT(r.out, HasSubstr("JK container: " + res2 + "\n"));
  r = RunCliWith({"find", "inside.mat"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, res2 + R"(>mat\inside.mat)"
                          "\n");
}

TEST_F(CliLookupTest, ADamagedSettingsFileIsMentionedAndThePathsAreEmpty) {
  if (!fixture::kSettingsInFiles) GTEST_SKIP() << fixture::kWhyNoSettingsFiles;
  // The section header has no closing bracket, so the store cannot be read as settings.
  store.Write("Ostrander/Velmora.conf", std::string("[General\nJKGOB=x\n"));
  const CliResult r = RunCliWith({"find", "inside.mat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("cannot be read"));
  // Standard error has exactly two lines: the notice that holds "cannot be read", and one more
  // line for the failed find.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2);
}

}  // namespace
