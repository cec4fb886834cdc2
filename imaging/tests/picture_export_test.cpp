/*
 * Tests which extensions count as pictures, how an exported file is named from a texture's path,
 * and how SavePicture picks a format by extension and fails when the target cannot be written.
 * Expected bytes come from the bitmap's own BMP bytes and CompressJpeg. The failure tests check
 * the thrown message and that old files keep their content with nothing extra left behind.
 */
#include "imaging/picture_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/image_source.h"
#include "imaging/jpeg_writer.h"
#include "imaging/palette.h"
#include "platform/errors.h"
#include "testing/fixtures.h"
#include "testing/small_disk.h"

namespace {

namespace fs = std::filesystem;

class StripeSource : public TImageSource {
 public:
  StripeSource() {
    info_.width = 24;
    info_.height = 8;
    SetPalette(DefaultPalette);
  }

 protected:
  void ReadRow(std::uint8_t* row) override {
    // Three bands of 8 pixels with indices 0, 50 and 100: x = 17 gives 17 / 8 × 50 = 100.
    for (int x = 0; x < info_.width; ++x) row[x] = static_cast<std::uint8_t>(x / 8 * 50);
  }
};

TEST(IsPictureExtensionTest, KnowsBmpJpegAndPngInAnyCase) {
  for (const char* yes : {".bmp", ".BMP", ".jpg", ".Jpg", ".jpeg", ".JPEG", ".png", ".Png"}) {
    EXPECT_TRUE(IsPictureExtension(yes)) << yes;
  }
  for (const char* no : {"", ".", ".gif", ".jp", "bmp", ".bmp2", ".spr"}) {
    EXPECT_FALSE(IsPictureExtension(no)) << no;
  }
}

TEST(ExportFileNameTest, TheTexturesFileNameWithThePicturesExtension) {
  EXPECT_EQ(ExportFileName(R"(C:\JK\mat\torch.mat)", ".bmp"), "torch.bmp");
  EXPECT_EQ(ExportFileName(R"(C:\JK\mat\torch.mat)", ".jpg"), "torch.jpg");
  // A path into a container, split by '>', still yields only the last name.
  EXPECT_EQ(ExportFileName(R"(C:\Res\Res2.gob>mat\torch.mat)", ".jpg"), "torch.jpg");
  // Only the last extension is replaced, so the inner dot of "big.torch" stays.
  EXPECT_EQ(ExportFileName("/home/jk/mat/big.torch.mat", ".bmp"), "big.torch.bmp");
  EXPECT_EQ(ExportFileName("torch", ".jpg"), "torch.jpg");
}

TEST(SavePictureTest, TheExtensionChoosesTheFormat) {
  fixture::TempDir dir;
  const auto bitmap = StripeSource().GetBitmap();
  const fixture::Bytes jpeg = CompressJpeg(*bitmap);
  const struct {
    const char* name;
    const fixture::Bytes& bytes;
  } cases[] = {
      {"a.bmp", bitmap->BmpFileBytes()},
      {"b.BMP", bitmap->BmpFileBytes()},
      {"c.jpg", jpeg},
      {"d.JPG", jpeg},
      {"e.jpeg", jpeg},
      {"f.gob.Jpeg", jpeg},
  };
  for (const auto& c : cases) {
    SavePicture(*bitmap, dir / c.name);
    EXPECT_EQ(fixture::ReadFileBytes(dir / c.name), c.bytes) << c.name;
  }
}

TEST(SavePictureTest, OtherNamesAreRefusedAndNothingIsWritten) {
  fixture::TempDir dir;
  const auto bitmap = StripeSource().GetBitmap();
  // "torch.jpg.txt" is refused: only the last extension counts.
  for (const char* name : {"torch", "torch.gif", "torch.jpg.txt"}) {
    EXPECT_THROW(SavePicture(*bitmap, dir / name), Exception) << name;
  }
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

// Turns a save into one string, the Exception's message or "saved", so that EXPECT_EQ shows the
// actual outcome.
std::string MessageOfSave(const TBitmap8& bitmap, const std::string& path) {
  try {
    SavePicture(bitmap, path);
  } catch (const Exception& e) {
    return e.what();
  }
  return "saved";
}

TEST(SavePictureTest, AReadOnlyFolderKeepsTheOldPictures) {
  if (!fixture::kPosixPermissions) GTEST_SKIP() << fixture::kWhyNoPosixPermissions;
  fixture::TempDir dir;
  const auto bitmap = StripeSource().GetBitmap();
  for (const char* name : {"old.bmp", "old.png", "old.jpg"})
    dir.Write(std::string("box/") + name, "old");
  // No one gets write access to box, while others may still list and enter it and enter its
  // parent, so old files can be reached but none created or replaced.
  fs::permissions(dir / "box", fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir.Path(), fs::perms::others_exec, fs::perm_options::add);
  for (const char* name : {"old.bmp", "old.png", "old.jpg", "new.bmp", "new.png", "new.jpg"}) {
    const std::string path = dir / (std::string("box/") + name);
    fixture::Unprivileged as_user;
    // Existing and new names fail alike, with the full path in the message.
    EXPECT_EQ(MessageOfSave(*bitmap, path), "Cannot create file " + path);
  }
  for (const char* name : {"old.bmp", "old.png", "old.jpg"}) {
    EXPECT_EQ(fixture::ReadFileBytes(dir / (std::string("box/") + name)), fixture::BytesOf("old"))
        << name;
  }
  EXPECT_EQ(fixture::FilesIn(dir / "box"),
            (std::vector<std::string>{"old.bmp", "old.jpg", "old.png"}));
}

// A name with a picture's extension that links to /dev/full: the device is written into and the
// failure reads as a full disk, for every kind of picture.
TEST(SavePictureTest, DevFullIsAFullDisk) {
  if (!fixture::kDevFull) GTEST_SKIP() << fixture::kWhyNoDevFull;
  fixture::TempDir dir;
  const auto bitmap = StripeSource().GetBitmap();
  for (const char* name : {"full.bmp", "full.png", "full.jpg"}) {
    // Opening the link succeeds and only the writes fail.
    fs::create_symlink("/dev/full", dir / name);
    EXPECT_EQ(MessageOfSave(*bitmap, dir / name), "Disk full") << name;
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(SavePictureTest, AFullDiskKeepsTheOldPicturesAndLeavesNoTemporaryFile) {
  fixture::TempDir dir;
  fs::create_directories(dir / "disk");
  std::string why_not;
  // Mounts a 64 KiB filesystem at disk; when that is impossible here, why_not says why and the
  // test is skipped.
  const auto disk = fixture::SmallDisk::Mount(dir / "disk", 64 * 1024, why_not);
  if (!disk) GTEST_SKIP() << why_not;
  const auto bitmap = StripeSource().GetBitmap();
  for (const char* name : {"old.bmp", "old.png", "old.jpg"})
    dir.Write(std::string("disk/") + name, "old");
  // Fill takes the remaining space with a file named filler, so every save below runs out of room.
  disk->Fill("filler");
  for (const char* name : {"old.bmp", "old.png", "old.jpg"}) {
    const std::string path = dir / (std::string("disk/") + name);
    EXPECT_EQ(MessageOfSave(*bitmap, path), "Disk full") << name;
    EXPECT_EQ(fixture::ReadFileBytes(path), fixture::BytesOf("old")) << name;
  }
  // Only filler and the old pictures remain: a save that ran out of space leaves no partial or
  // temporary file.
  EXPECT_EQ(fixture::FilesIn(dir / "disk"),
            (std::vector<std::string>{"filler", "old.bmp", "old.jpg", "old.png"}));
}


}  // namespace
