/*
 * Checks the exact bytes of SpriteFileText: a comment line naming the sprite path, the fixed
 * header, then one field line with fixed separators, CR LF ends and the texture name cut to its
 * name part. Also checks WriteSpriteFile on disk. It must replace an old file and keep a name
 * without an extension. It must report the platform error code for a missing folder, a read-only
 * file or folder, /dev/full and a full disk. In each failing case the old file must keep its bytes
 * and no extra file may be left behind.
 */
#include "sprite/sprite_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/errors.h"
#include "sprite/sprite_sizing.h"
#include "testing/fixtures.h"
#include "testing/small_disk.h"

namespace {

namespace fs = std::filesystem;

const std::string kHeader =
    "#material   type  width  height  geo  light  tex  extralight  xoff  yoff  zoff\r\n";

// 64 pixels is 64/320 = 0.2 JKU, so both sides read "0.20".
TSpriteFields FieldsFor64Pixels() {
  TSpriteFields fields;
  fields.width = JkuText(PixelsToBaseJku(64));
  fields.height = fields.width;
  return fields;
}

TEST(SpriteFileTextTest, TorchExampleByteForByte) {
  EXPECT_EQ(SpriteFileText(R"(C:\JK\torch.spr)", R"(C:\JK\mat\torch.mat)", FieldsFor64Pixels()),
            "#Sprite [C:\\JK\\torch.spr] created by Tallowmere\r\n" + kHeader +
                "torch.mat  0  0.20     0.20    4     0     0     0.0      0.0    0.0     0.0\r\n");
}

// Line 3 in file order, each field followed by its fixed separator.
TEST(SpriteFileTextTest, FieldsInFileOrderWithFixedSeparators) {
  TSpriteFields f;
  f.xoff = "X1";
  f.yoff = "Y2";
  f.zoff = "Z3";
  f.type = "T4";
  // The writer does not check the fields: even "1,5", which the reader refuses, goes into the file
  // as typed.
  f.width = "1,5";  // written as typed
  f.height = "H6";
  f.geo = "G7";
  f.light = "L8";
  f.tex = "X9";
  f.extralight = "E10";
  EXPECT_EQ(SpriteFileText("/levels/a.spr", "/jk/mat/wall.mat", f),
            "#Sprite [/levels/a.spr] created by Tallowmere\r\n" + kHeader +
                "wall.mat  T4  1,5     H6    G7     L8     X9     E10      X1    Y2     Z3\r\n");
}

TEST(SpriteFileTextTest, EmptyFieldsLeaveTheirSeparators) {
  TSpriteFields f;
  // An empty field writes nothing, but the separators around it stay, so the runs of spaces join;
  // the other fields keep TSpriteFields' defaults.
  f.type = "";
  f.zoff = "";
  f.width = "";
  const std::string text = SpriteFileText("a.spr", "wall.mat", f);
  // rfind finds the header, so only the sprite line after it is compared.
  EXPECT_EQ(text.substr(text.rfind(kHeader) + kHeader.size()),
            "wall.mat         1    4     0     0     0.0      0.0    0.0     \r\n");
}

TEST(SpriteFileTextTest, MaterialIsTheNamePartOfTheTextureName) {
  for (const auto& [texture, material] :
       {std::pair{R"(C:\Res\Res2.gob>mat\torch.mat)", "torch.mat"},
        std::pair{"torch.mat", "torch.mat"}, std::pair{"/jk/mat/Torch.MAT", "Torch.MAT"}}) {
    const std::string text = SpriteFileText("a.spr", texture, TSpriteFields{});
    // Only the material and its two separator spaces are compared. The cases cover a "\" path with
    // a ">" container prefix, a bare name, and a "/" path with upper-case letters, which are kept.
    EXPECT_EQ(text.substr(text.rfind(kHeader) + kHeader.size(), std::string(material).size() + 2),
              std::string(material) + "  ")
        << texture;
  }
}

TEST(WriteSpriteFileTest, WritesTheTextAndReplacesAnOldFile) {
  fixture::TempDir dir;
  const std::string path = dir.Write("torch.spr", "an older sprite");
  WriteSpriteFile(path, "torch.mat", FieldsFor64Pixels());
  const fixture::Bytes written = fixture::ReadFileBytes(path);
  EXPECT_EQ(std::string(written.begin(), written.end()),
            SpriteFileText(path, "torch.mat", FieldsFor64Pixels()));
}

// The user's name is used as it stands, without an extension too.
TEST(WriteSpriteFileTest, NameWithoutExtensionIsKept) {
  fixture::TempDir dir;
  WriteSpriteFile(dir / "torch", "torch.mat", TSpriteFields{});
  EXPECT_TRUE(fs::is_regular_file(dir / "torch"));
  EXPECT_FALSE(fs::exists(dir / "torch.spr"));
}

// Returns the EInOutError code, or 0 when the write succeeds. It also requires the message to be
// exactly the platform text for that code.
int CodeOfWrite(const std::string& path) {
  try {
    WriteSpriteFile(path, "torch.mat", TSpriteFields{});
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), EInOutError::MessageFor(e.ErrorCode()));
    return e.ErrorCode();
  }
  return 0;
}

TEST(WriteSpriteFileTest, MissingFolderRaisesThePlatformError) {
  fixture::TempDir dir;
  const std::string path = dir / "no/such/torch.spr";
  const int code = CodeOfWrite(path);
  // Either code is accepted, since a missing folder in the path can be reported as either.
  EXPECT_TRUE(code == io_code::kFileNotFound || code == io_code::kPathNotFound) << code;
  EXPECT_FALSE(fs::exists(path));
}

TEST(WriteSpriteFileTest, ReadOnlyFileIsRefusedAndKept) {
  fixture::TempDir dir;
  const std::string path = dir.Write("torch.spr", "keep me");
  // The owner loses the write bit; the write is tried inside the Unprivileged scope, and
  // afterwards the old bytes must be unchanged.
  fs::permissions(path, fs::perms::owner_read | fs::perms::others_read);
  {
    fixture::Unprivileged as_user;
    EXPECT_EQ(CodeOfWrite(path), io_code::kAccessDenied);
  }
  EXPECT_EQ(fixture::ReadFileBytes(path), fixture::Bytes({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
}

TEST(WriteSpriteFileTest, ReadOnlyFolderIsRefusedAndTheOldFileKept) {
  if (!fixture::kPosixPermissions) GTEST_SKIP() << fixture::kWhyNoPosixPermissions;
  fixture::TempDir dir;
  const std::string path = dir.Write("box/torch.spr", "keep me");
  // The folder keeps read and exec but not write, so no file can be created or replaced in it.
  fs::permissions(dir / "box", fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  // others_exec is added on the parent, so the folder "box" can still be reached from inside the
  // Unprivileged scope.
  fs::permissions(dir.Path(), fs::perms::others_exec, fs::perm_options::add);
  {
    fixture::Unprivileged as_user;
    EXPECT_EQ(CodeOfWrite(path), io_code::kAccessDenied);
  }
  EXPECT_EQ(fixture::ReadFileBytes(path), fixture::Bytes({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  // One entry means the old torch.spr alone: no temporary file was left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "box"), fs::directory_iterator()), 1);
}

// A device is written into: /dev/full stays a device and the failure reads as a full disk.
TEST(WriteSpriteFileTest, DevFullIsAFullDisk) {
  if (!fixture::kDevFull) GTEST_SKIP() << fixture::kWhyNoDevFull;
  // Writing to /dev/full fails for lack of space, and the write must not replace the device with a
  // regular file.
  EXPECT_EQ(CodeOfWrite("/dev/full"), io_code::kDiskFull);
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(WriteSpriteFileTest, AFullDiskKeepsTheOldFileAndLeavesNoTemporaryFile) {
  fixture::TempDir dir;
  fs::create_directories(dir / "disk");
  std::string why_not;
  // A 64 KiB file system; the case is skipped with the reason when it cannot be mounted.
  const auto disk = fixture::SmallDisk::Mount(dir / "disk", 64 * 1024, why_not);
  if (!disk) GTEST_SKIP() << why_not;
  const std::string path = dir.Write("disk/torch.spr", "keep me");
  disk->Fill("filler");
  EXPECT_EQ(CodeOfWrite(path), io_code::kDiskFull);
  EXPECT_EQ(fixture::ReadFileBytes(path), fixture::Bytes({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  // Two entries, torch.spr and the filler, so the failed write left no temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "disk"), fs::directory_iterator()), 2);
}

}  // namespace
