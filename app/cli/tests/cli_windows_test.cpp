// What differs on Windows, checked on every system where it can be: the names Windows would misread
// as files, standard output as bytes, names outside the ANSI code page, drive letters and UNC
// paths in container names, and the settings in the registry. The built tallowmere-cli runs as a
// child process where the program's own start matters (its arguments, its standard output).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/tests/cli_runner.h"
#include "batch/output_paths.h"
#include "testing/child_process.h"
#include "testing/fixtures.h"
#include "testing/real_settings_key.h"

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using testing::HasSubstr;

std::string CliProgram() {
  const char* chosen = std::getenv("TALLOWMERE_CLI");
  return chosen && *chosen ? chosen : TALLOWMERE_CLI;
}

fixture::ChildResult RunProgram(const std::vector<std::string>& args) {
  fixture::ChildLimits limits;
  limits.timeout = std::chrono::seconds(60);
  return fixture::RunChild(CliProgram(), args, limits);
}

TEST(WindowsNamesTest, TheNamesWindowsWouldMisreadAreNamedWithTheReason) {
  struct Case {
    const char* name;
    const char* reason;  // a part of the reason, or nullptr when Windows reads the name as written
  };
  const Case cases[] = {
      {"mat\\wall.mat", nullptr},
      {"3do/mat/CONSOLE.mat", nullptr},
      {"COM0.mat", nullptr},
      {"conn\\lpt.mat", nullptr},
      {"CON", "the device CON"},
      {"con.mat", "the device CON"},
      {"mat\\Nul.bmp", "the device NUL"},
      {"aux .mat", "the device AUX"},
      {"prn.a.b", "the device PRN"},
      {"com1.mat", "the device COM1"},
      {"mat/LPT9", "the device LPT9"},
      {"a:b.mat", "alternate data stream"},
      {"mat\\wall.mat:hidden", "alternate data stream"},
      {"wall.", "dots and spaces"},
      {"mat. \\wall.mat", "dots and spaces"},
      {"wall.mat ", "dots and spaces"},
      {"wa\x01ll.mat", "code 1"},
      {"wa|ll.mat", "'|'"},
      {"what?.mat", "'?'"},
  };
  for (const Case& c : cases) {
    const auto reason = WindowsMisreadsName(c.name);
    if (c.reason == nullptr) {
      EXPECT_FALSE(reason) << c.name << ": " << *reason;
    } else {
      ASSERT_TRUE(reason) << c.name;
      EXPECT_THAT(*reason, HasSubstr(c.reason)) << c.name;
    }
  }
}

// On Windows extract and convert refuse such names, each with its reason, and write the others.
TEST(WindowsNamesTest, ExtractAndConvertRefuseThemOnWindows) {
#ifndef _WIN32
  GTEST_SKIP() << "on other systems these are ordinary file names";
#else
  fixture::TempDir dir;
  const Bytes mat = fixture::PatternMat(2, 2);
  const std::string gob = dir.Write("odd.gob", fixture::Gob2({{"mat\\con.mat", mat},
                                                              {"mat\\wall.mat:stream", mat},
                                                              {"mat.\\dots.mat", mat},
                                                              {"mat\\lpt1", mat},
                                                              {"mat\\fine.mat", mat}}));
  const CliResult extract = RunCliWith({"extract", gob, dir / "out"});
  EXPECT_EQ(extract.status, 1);
  EXPECT_EQ(extract.out, "1 of 5 files extracted to " + dir / "out" + ", 4 refused, 0 failed\n");
  EXPECT_THAT(extract.err, HasSubstr("mat\\con.mat: refused: con.mat names the device CON"));
  EXPECT_THAT(extract.err, HasSubstr("mat\\wall.mat:stream: refused: ':' in a name"));
  EXPECT_EQ(fixture::FilesIn(dir / "out"), std::vector<std::string>{"mat"});
  EXPECT_EQ(fixture::FilesIn(dir / "out\\mat"), std::vector<std::string>{"fine.mat"});

  const CliResult convert = RunCliWith({"convert", gob, dir / "pictures"});
  EXPECT_EQ(convert.status, 1);
  EXPECT_THAT(convert.err, HasSubstr("mat\\con.mat: refused: con.mat names the device CON"));
  EXPECT_EQ(fixture::FilesIn(dir / "pictures\\mat"), std::vector<std::string>{"fine.png"});
#endif
}

// Standard output carries the bytes as they are: no LF made CR LF, no CR doubled, no end at ^Z.
TEST(WindowsStreamsTest, CatAndSpriteWriteTheirBytesUnchanged) {
  fixture::TempDir dir;
  const Bytes bytes = {'a', '\n', 'b', '\r', '\n', 0x1a, 0, '\r', 0xff, '\n'};
  const std::string gob = dir.Write("Res2.gob", fixture::Gob2({{"misc\\bytes.bin", bytes}}));
  const fixture::ChildResult cat = RunProgram({"cat", gob + ">misc\\bytes.bin"});
  ASSERT_EQ(cat.exit_status, 0) << cat.err;
  EXPECT_EQ(cat.out, std::string(bytes.begin(), bytes.end()));

  const std::string wall = dir.Write("wall.mat", fixture::PatternMat(64, 64));
  const fixture::ChildResult sprite = RunProgram({"sprite", wall, dir / "wall.spr"});
  ASSERT_EQ(sprite.exit_status, 0) << sprite.err;
  EXPECT_EQ(std::count(sprite.out.begin(), sprite.out.end(), '\n'), 3);
  EXPECT_EQ(std::count(sprite.out.begin(), sprite.out.end(), '\r'), 3);
  EXPECT_EQ(sprite.out.find("\r\r"), std::string::npos);
  EXPECT_EQ(sprite.out.substr(sprite.out.size() - 2), "\r\n");
}

// Folders and files named outside the ANSI code page, given on the command line, read and written.
TEST(WindowsNamesTest, NamesOutsideTheAnsiCodePageAreOpenedAndWritten) {
  fixture::TempDir dir;
  for (const std::string folder : {"Textures \xC3\xA9",                         // Textures é
                                   "\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82",  // Текст
                                   "\xE3\x83\x86\xE3\x82\xAF\xE3\x82\xB9"}) {   // テクス
    SCOPED_TRACE(folder);
    const std::string wall = dir.Write(folder + "/\xE5\xA3\x81.mat", fixture::PatternMat(8, 4));
    fixture::ChildResult r = RunProgram({"info", wall});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, wall + ": texture, 8 x 4 pixels\n");

    r = RunProgram({"export", wall, dir / (folder + "/\xE5\xA3\x81.png")});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    r = RunProgram({"import", dir / (folder + "/\xE5\xA3\x81.png"), dir / (folder + "/again.mat")});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    r = RunProgram({"sprite", wall, dir / (folder + "/\xE5\xA3\x81.spr")});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("sprite=\xE5\xA3\x81.spr "));
    const Bytes spr = fixture::ReadFileBytes(dir / (folder + "/\xE5\xA3\x81.spr"));
    EXPECT_THAT(std::string(spr.begin(), spr.end()),
                HasSubstr(dir / (folder + "/\xE5\xA3\x81.spr")));
    EXPECT_EQ(fixture::FilesIn(dir / folder),
              (std::vector<std::string>{"again.mat", "\xE5\xA3\x81.mat", "\xE5\xA3\x81.png",
                                        "\xE5\xA3\x81.spr"}));
  }
}

// A container named with a drive letter (C:\games\Res2.gob>mat\a.mat), with "/" or "\", and on
// Windows by an extended-length UNC form (\\?\C:\...).
TEST(WindowsPathsTest, ContainerNamesWithDriveLettersAndUncForms) {
  fixture::TempDir dir;
  const std::string gob =
      dir.Write("games/Res2.gob", fixture::Gob2({{"mat\\a.mat", fixture::PatternMat(4, 2)}}));
#ifdef _WIN32
  ASSERT_EQ(gob[1], ':') << "the temporary folder has a drive letter on Windows: " << gob;
  std::string forward = gob;
  std::replace(forward.begin(), forward.end(), '\\', '/');
  const std::vector<std::string> containers = {gob, forward, "\\\\?\\" + gob};
#else
  const std::vector<std::string> containers = {gob};
#endif
  for (const std::string& container : containers) {
    // The container is named back with the system's separators.
    std::string shown = container;
#ifdef _WIN32
    std::replace(shown.begin(), shown.end(), '/', '\\');
#endif
    const CliResult r = RunCliWith({"info", container + ">mat\\a.mat"});
    EXPECT_EQ(r.status, 0) << container << ": " << r.err;
    EXPECT_EQ(r.out, shown + ">mat\\a.mat: texture, 4 x 2 pixels\n");
    const CliResult found = RunCliWith({"find", "--jk", container, "a.mat"});
    EXPECT_EQ(found.status, 0) << container << ": " << found.err;
    EXPECT_EQ(found.out, shown + ">mat\\a.mat\n");
  }
}

// A name that begins with "/" is a name on every system, never a Windows-style option.
TEST(WindowsPathsTest, ANameBeginningWithASlashIsNoOption) {
  const CliResult r = RunCliWith({"info", "/no/such/wall.mat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, testing::StartsWith("/no/such/wall.mat: "));
}

// The companion reads the window's settings from HKEY_CURRENT_USER\Software\Ostrander\Velmora.
TEST(WindowsSettingsTest, TheCompanionReadsTheRegistryKey) {
#ifndef _WIN32
  GTEST_SKIP() << "the registry is Windows' own; elsewhere the settings are INI files";
#else
  fixture::TempDir dir;
  const std::string gob = dir.Write("Res2 \xC3\xA9.gob", fixture::Gob2({}));
  fixture::RealSettingsKey key;
  key.Write("JKGOB", gob);
  key.Write("MOTSGOB", "");
  const fixture::ChildResult r = RunProgram({"settings"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("settings: HKEY_CURRENT_USER\\Software\\Ostrander\\Velmora\n"));
  EXPECT_THAT(r.out, HasSubstr("JK container: " + gob + "\n"));
#endif
}

}  // namespace
