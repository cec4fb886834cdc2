#include "imaging/colormap_in_use.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "imaging/colormap.h"
#include "testing/fixtures.h"
#include "vfs/game_files.h"

namespace {

using fixture::Bytes;

// A colormap whose palette entry i is (i + shift, ...) and whose light table changes nothing.
Bytes Colormap(int shift) {
  Bytes bytes(kColormapLightTableOffset + 256, 0);
  std::copy_n("CMP ", 4, bytes.begin());
  for (int i = 0; i < 768; ++i) bytes[kColormapPaletteOffset + i] = std::uint8_t(i / 3 + shift);
  for (int i = 0; i < 256; ++i) bytes[kColormapLightTableOffset + i] = std::uint8_t(i);
  return bytes;
}

TPalette PaletteOf(int shift) {
  TPalette palette;
  for (int i = 0; i < 768; ++i) palette[i] = std::uint8_t(i / 3 + shift);
  return palette;
}

// The colormap is read once while it is in use: bytes rewritten behind its back, with its time
// and size kept, go unseen; a new time, or another colormap, reads it again.
TEST(ColormapInUseTest, ReadsAgainOnlyWhenTheFileChangesOrAnotherIsAsked) {
  fixture::TempDir dir;
  TGameFiles files;
  TColormapInUse in_use;
  const std::string loose = dir.Write("a.cmp", Colormap(1));
  fixture::SetLastWriteTime(loose, 1'700'000'000);
  EXPECT_EQ(in_use.Colours(files, loose).palette, PaletteOf(1));

  dir.Write("a.cmp", Colormap(2));
  fixture::SetLastWriteTime(loose, 1'700'000'000);
  EXPECT_EQ(in_use.Colours(files, loose).palette, PaletteOf(1));
  fixture::SetLastWriteTime(loose, 1'700'000'010);
  EXPECT_EQ(in_use.Colours(files, loose).palette, PaletteOf(2));

  // Inside a container, the container's file is the one watched.
  const std::string gob = dir.Write("res.gob", fixture::Gob2({{"misc\\cmp\\b.cmp", Colormap(3)}}));
  const std::string inner = gob + ">misc\\cmp\\b.cmp";
  EXPECT_EQ(in_use.Colours(files, inner).palette, PaletteOf(3));
  dir.Write("res.gob", fixture::Gob2({{"misc\\cmp\\b.cmp", Colormap(4)}, {"x", Bytes(1, 0)}}));
  EXPECT_EQ(in_use.Colours(files, inner).palette, PaletteOf(4));

  // Gone: unreadable, with the reason, until it is there again.
  const std::string gone = dir / "gone.cmp";
  const TPictureColours& missing = in_use.Colours(files, gone);
  EXPECT_FALSE(missing.readable);
  EXPECT_EQ(missing.problem, "File not found");
  EXPECT_EQ(missing.palette, DefaultPalette);
  dir.Write("gone.cmp", Colormap(5));
  EXPECT_TRUE(in_use.Colours(files, gone).readable);
  EXPECT_EQ(in_use.Colours(files, gone).palette, PaletteOf(5));

  EXPECT_EQ(in_use.Colours(files, "").palette, DefaultPalette);
  EXPECT_TRUE(in_use.Colours(files, "").readable);
}

}  // namespace
