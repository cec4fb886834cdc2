#include "imaging/picture_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "imaging/image_source.h"
#include "imaging/jpeg_writer.h"
#include "imaging/palette.h"
#include "platform/errors.h"
#include "testing/fixtures.h"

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
  EXPECT_EQ(ExportFileName(R"(C:\Res\Res2.gob>mat\torch.mat)", ".jpg"), "torch.jpg");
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
  for (const char* name : {"torch", "torch.gif", "torch.jpg.txt"}) {
    EXPECT_THROW(SavePicture(*bitmap, dir / name), Exception) << name;
  }
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

}  // namespace
