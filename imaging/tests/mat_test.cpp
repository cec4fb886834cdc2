/*
 * Tests TMAT, the reader of MAT texture files, over a MemoryFile whose shared log counts reads and
 * closes and records whether the file was destroyed. The constructor checks the magic, the header,
 * the cel records and the first image header, and throws for any of these it cannot use. GetBitmap
 * then reads the next picture's rows; a colour MAT gives one index everywhere without reading, and
 * a texture cut short is filled with zeros and warned about. A view built from a parsed TMaterial
 * must show the same as the file reader.
 */
#include "imaging/mat.h"

#include <gtest/gtest.h>

#include "imaging/palette.h"
#include "messages/message_report.h"
#include "platform/byte_order.h"
#include "platform/errors.h"
#include "testing/fixtures.h"
#include "testing/memory_file.h"

namespace {

using fixture::Bytes;

// The log is shared with the MemoryFile, so its counters stay readable after the reader owns the
// file, or after it is gone.
struct Opened {
  std::shared_ptr<MemoryFileLog> log = std::make_shared<MemoryFileLog>();
  std::unique_ptr<TMAT> mat;
};

Opened Open(Bytes bytes) {
  Opened o;
  o.mat = std::make_unique<TMAT>(std::make_unique<MemoryFile>(std::move(bytes), o.log));
  return o;
}

// Gives "" when construction succeeds; the reader is destroyed at the end of the try.
std::string ErrorOf(Bytes bytes,
                    std::shared_ptr<MemoryFileLog> log = std::make_shared<MemoryFileLog>()) {
  try {
    TMAT mat(std::make_unique<MemoryFile>(std::move(bytes), log));
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

// The pixel rows of the bitmap, top first, without padding.
std::vector<Bytes> Rows(TMAT& mat) {
  const auto bitmap = mat.GetBitmap();
  std::vector<Bytes> rows;
  for (int y = 0; y < bitmap->Height(); ++y)
    rows.emplace_back(bitmap->ScanLine(y), bitmap->ScanLine(y) + bitmap->Width());
  return rows;
}

TEST(MatTest, RejectsEverythingButTheExactMagic) {
  const Bytes good = fixture::PatternMat(4, 4);
  const std::pair<const char*, Bytes> cases[] = {
      {"MAT and a zero", {'M', 'A', 'T', 0}},
      {"MAT!", {'M', 'A', 'T', '!'}},
      {"small letters", {'m', 'a', 't', ' '}},
      {"two bytes", {'M', 'A'}},
      {"empty", {}},
      {"a GOB", {'G', 'O', 'B', ' '}},
  };
  for (const auto& [what, magic] : cases) {
    Bytes bytes = magic;
    // Four-byte magics get the rest of a good file, so only the magic differs; shorter ones stand
    // alone.
    if (bytes.size() == 4) bytes.insert(bytes.end(), good.begin() + 4, good.end());
    auto log = std::make_shared<MemoryFileLog>();
    EXPECT_EQ(ErrorOf(bytes, log), "Not a MAT file") << what;
    // The file is destroyed even though the constructor throws.
    EXPECT_TRUE(log->destroyed) << what << ": the file must go with the reader";
  }
}

TEST(MatTest, AColourMatIsOneIndexWithoutReadingRows) {
  Bytes bytes = fixture::ColourMat(31);
  bytes.resize(5000, 0x77);  // whatever follows is never looked at
  Opened o = Open(bytes);
  EXPECT_TRUE(o.mat->IsColourMat());
  EXPECT_EQ(o.mat->Info().width, 64);
  EXPECT_EQ(o.mat->Info().height, 64);
  // An unchanged read count shows that the colour MAT's rows come from its header alone.
  const int reads_before = o.log->reads;
  const auto rows = Rows(*o.mat);
  EXPECT_EQ(o.log->reads, reads_before);
  ASSERT_EQ(rows.size(), 64u);
  for (const Bytes& row : rows) EXPECT_EQ(row, Bytes(64, 31));
}

TEST(MatTest, AColourMatCutInsideItsRecordIsCutShort) {
  Bytes bytes = fixture::ColourMat(31);
  // 81 bytes stop inside the single record, so none of the 1 cel records is whole.
  bytes.resize(81);
  EXPECT_EQ(ErrorOf(bytes), "MAT file is cut short: it holds the records of 0 of its 1 cel");
}

TEST(MatTest, SkipsTheRecordsToTheFirstImage) {
  // With three records the image header lies at 196 and the first row at 220.
  Bytes bytes = fixture::TextureMat(2, 2, Bytes{1, 2, 3, 4}, 3);
  ASSERT_EQ(GetLE32(&bytes[196]), 2u);
  ASSERT_EQ(bytes[220], 1);
  bytes.push_back(99);  // after the picture: never read
  Opened o = Open(bytes);
  EXPECT_FALSE(o.mat->IsColourMat());
  EXPECT_EQ(Rows(*o.mat), (std::vector<Bytes>{{1, 2}, {3, 4}}));
}

// A side of more than 65535 pixels is no picture the window can show, whatever the file holds.
TEST(MatTest, ASideBeyond65535IsRefused) {
  // 65536 + 64 = 65600, one side beyond what a 16-bit width holds.
  EXPECT_EQ(ErrorOf(fixture::PatternMat(65536 + 64, 3)),
            "Texture 0 is too large to show: 65600 x 3 pixels");
}

TEST(MatTest, OddWidthsAreReadWithoutPadding) {
  Bytes pixels(15);
  for (int i = 0; i < 15; ++i) pixels[i] = static_cast<std::uint8_t>(i);
  Opened o = Open(fixture::TextureMat(5, 3, pixels));
  EXPECT_EQ(Rows(*o.mat),
            (std::vector<Bytes>{{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}, {10, 11, 12, 13, 14}}));
}

TEST(MatTest, ASecondPictureReadsOnIntoWhatFollows) {
  Bytes bytes = fixture::TextureMat(2, 1, Bytes{1, 2});
  bytes.insert(bytes.end(), {7, 8});
  Opened o = Open(bytes);
  EXPECT_EQ(Rows(*o.mat), (std::vector<Bytes>{{1, 2}}));
  // The second picture is read from the two bytes after the first, and the third lies past the end
  // and is all zeros.
  EXPECT_EQ(Rows(*o.mat), (std::vector<Bytes>{{7, 8}}));
  EXPECT_EQ(Rows(*o.mat), (std::vector<Bytes>{{0, 0}}));
}

// What a file cut short gives: the delivered bytes in place, zeros for everything it lacks.
TEST(MatTest, MissingBytesOfACutShortTextureAreZero) {
  const Bytes full = fixture::TextureMat(3, 3, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9});
  struct Cut {
    std::size_t keep;
    std::vector<Bytes> rows;
  };
  // The offset of the first pixel byte, since the full file ends in 9 pixel bytes.
  const std::size_t pixels = full.size() - 9;
  const Cut cuts[] = {
      {pixels + 9, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
      {pixels + 4, {{1, 2, 3}, {4, 0, 0}, {0, 0, 0}}},
      {pixels, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
  };
  for (const Cut& cut : cuts) {
    std::vector<std::string> warnings;
    // The warning is raised while the reader opens, so the handler collects it only then and is
    // cleared again right after.
    SetMessageLogHandler([&](const TMessage& m) {
      if (m.kind == TMessageKind::kWarning) warnings.push_back(m.text);
    });
    Opened o = Open(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut.keep)));
    SetMessageLogHandler({});
    EXPECT_EQ(Rows(*o.mat), cut.rows) << cut.keep << " bytes";
    const std::size_t missing = full.size() - cut.keep;
    // For example, keeping pixels + 4 bytes leaves 9 - 4 = 5 bytes missing.
    EXPECT_EQ(o.mat->MissingBytes(), missing);
    const std::string warning = missing == 0
                                    ? ""
                                    : "MAT file is cut short: the last " + std::to_string(missing) +
                                          " of the picture's 9 bytes are missing";
    EXPECT_EQ(o.mat->CutShortWarning(), warning);
    EXPECT_EQ(warnings,
              missing == 0 ? std::vector<std::string>{} : std::vector<std::string>{warning});
  }
  // Without its image header there is no picture.
  const struct {
    std::size_t keep;
    const char* error;
  } short_of_header[] = {
      {40, "MAT file is cut short: its header needs 76 bytes, the file holds 40"},
      {76, "MAT file is cut short: it holds the records of 0 of its 1 cel"},
      {116, "MAT file is cut short: the file ends before texture 0"},
      {pixels - 1, "MAT file is cut short: the file ends before texture 0"},
  };
  for (const auto& c : short_of_header) {
    EXPECT_EQ(ErrorOf(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.keep))),
              c.error)
        << c.keep;
  }
}

TEST(MatTest, AHeaderClaimingFarMoreThanTheFileHoldsIsRefused) {
  Bytes bytes = fixture::TextureMat(65535, 65535, Bytes{});
  bytes.resize(100);  // the image header itself is cut, so make it whole again
  // A 65535 x 65535 header with only 4 pixel bytes is refused, and the message names the claimed
  // size.
  bytes = fixture::TextureMat(65535, 65535, Bytes(4, 0));
  const std::string error = ErrorOf(bytes);
  EXPECT_EQ(error.rfind("MAT file is cut short", 0), 0u) << error;
  EXPECT_NE(error.find("65535 x 65535"), std::string::npos) << error;
  // A modest shortfall still gives its picture.
  Opened o = Open(fixture::TextureMat(1024, 1024, Bytes(100, 5)));
  EXPECT_EQ(o.mat->GetBitmap()->Width(), 1024);
}

TEST(MatTest, ARecordCountBelowOneIsDamaged) {
  Bytes bytes = fixture::PatternMat(2, 2);
  // The count at offset 12 is read as signed, so 0xFFFFFFFE is reported as -2.
  PutLE32(&bytes[12], static_cast<std::uint32_t>(-2));
  EXPECT_EQ(ErrorOf(bytes), "MAT file is damaged: its header names -2 cels");
  PutLE32(&bytes[12], 0);
  EXPECT_EQ(ErrorOf(bytes), "MAT file is damaged: its header names 0 cels");
}

// The view of a texture read already shows what the reader of the file shows.
TEST(MatTest, AViewOfATextureReadWholeIsTheSameReader) {
  // Two textures, the first 4 x 2 and marked transparent with colour key 6.
  fixture::MatParts parts;
  parts.textures = {fixture::PatternTexture(0, 4, 2), fixture::PatternTexture(1, 2, 2)};
  parts.textures[0].transparent = true;
  parts.textures[0].colour_key = 6;
  const Bytes bytes = fixture::Material(parts);
  const TMaterial material(bytes);
  // The view reads from the TMaterial already parsed, not from a file.
  TMAT view(material);
  Opened o = Open(bytes);
  EXPECT_EQ(view.Info().width, 4);
  EXPECT_EQ(view.Info().height, 2);
  EXPECT_EQ(view.TransparentIndex(), std::optional<std::uint8_t>(6));
  EXPECT_EQ(o.mat->TransparentIndex(), std::optional<std::uint8_t>(6));
  EXPECT_EQ(Rows(view), Rows(*o.mat));
}

TEST(MatTest, TheReaderClosesItsFile) {
  auto log = std::make_shared<MemoryFileLog>();
  { TMAT mat(std::make_unique<MemoryFile>(fixture::PatternMat(2, 2), log)); }
  // The file is closed once, not again on destruction.
  EXPECT_EQ(log->closes, 1);
  EXPECT_TRUE(log->destroyed);
}

TEST(MatTest, DecodesWithTheDefaultPalette) {
  Opened o = Open(fixture::PatternMat(8, 8));
  o.mat->SetPalette(DefaultPalette);
  const auto bitmap = o.mat->GetBitmap();
  for (int i = 0; i < 256; ++i) {
    // The bitmap's colour table is blue first, so byte 0 is palette byte 2 and byte 2 is palette
    // byte 0.
    EXPECT_EQ(bitmap->ColourTable()[4 * i], DefaultPalette[3 * i + 2]);
    EXPECT_EQ(bitmap->ColourTable()[4 * i + 2], DefaultPalette[3 * i]);
  }
  // The pattern puts x + 3y at column x of row y, so (5, 2) holds 11.
  EXPECT_EQ(bitmap->ScanLine(2)[5], 5 + 3 * 2);
}

}  // namespace
