/*
 * Checks ParseSpriteFile and ReadSpriteFile against the rules in sprite_reader.h. Files that
 * SpriteFileText writes read back to the same fields. Hand-made files with comments, unusual
 * blanks and every number form are accepted with each field text kept as written. Damaged files
 * are refused with an exact message naming the line and field. Writing, reading and writing again
 * must give the same bytes. On disk, messages name the file by its name part, file-layer errors
 * pass through, and an oversized file is refused before its contents are looked at.
 */
#include "sprite/sprite_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "sprite/sprite_file.h"
#include "testing/fixtures.h"

namespace {

using fixture::BytesOf;

// The fields in the order of the line, for comparing whole values.
std::vector<std::string> LineOf(const TSpriteFileContents& c) {
  // The material comes first and then the fields in line order, so a mismatch in the compared
  // vectors shows which field differs.
  const TSpriteFields& f = c.fields;
  return {c.material, f.type,       f.width, f.height, f.geo, f.light,
          f.tex,      f.extralight, f.xoff,  f.yoff,   f.zoff};
}

TSpriteFileContents Parse(const std::string& text) {
  // Every expected message starts with "torch.spr" because that is the name passed here.
  return ParseSpriteFile("torch.spr", BytesOf(text));
}

TEST(SpriteReaderTest, ReadsWhatTheWriterWrote) {
  TSpriteFields fields;
  fields.width = "0.20";
  fields.height = "0.20";
  // The sprite path appears only in the comment line; the material read back is the name part of
  // the texture's path.
  const TSpriteFileContents c =
      Parse(SpriteFileText(R"(C:\JK\torch.spr)", R"(C:\JK\mat\torch.mat)", fields));
  EXPECT_EQ(LineOf(c), (std::vector<std::string>{"torch.mat", "0", "0.20", "0.20", "4", "0", "0",
                                                 "0.0", "0.0", "0.0", "0.0"}));
}

struct GoodFile {
  std::string text;
  std::vector<std::string> line;
};

class SpriteReaderGoodTest : public testing::TestWithParam<GoodFile> {};

TEST_P(SpriteReaderGoodTest, GivesTheFieldsAsWritten) {
  EXPECT_EQ(LineOf(Parse(GetParam().text)), GetParam().line);
}

// Field texts come back unchanged, not normalised: "-0", "+3" and "007" stay as they are. 27 "m"
// plus ".mat" is 31 bytes, the longest material allowed, and "\xE9" is a byte from 0x80 up that is
// kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Files, SpriteReaderGoodTest,
    testing::Values(
        // Comments before and after, indented ones too, blank lines, tabs, LF line ends, every
        // form of number.
        GoodFile{"# made by hand\n\n  \t# indented\n\twall.mat 2 .5 5. 4 -1 +3 -1.5e+2 +1 -0 "
                 "1E3   \n# after\n",
                 {"wall.mat", "2", ".5", "5.", "4", "-1", "+3", "-1.5e+2", "+1", "-0", "1E3"}},
        // No line end at all; CR, VT and FF are blanks.
        GoodFile{"a.mat\r-0\v1\f007\r4 0 0 0 0 0 0",
                 {"a.mat", "-0", "1", "007", "4", "0", "0", "0", "0", "0", "0"}},
        // The limits: 31 bytes of material, 8-bit characters, the ends of 32 bits.
        GoodFile{std::string(27, 'm') + ".mat 1 1e-9 0.0001 -2147483648 2147483647 0 1e99 0 0 0",
                 {std::string(27, 'm') + ".mat", "1", "1e-9", "0.0001", "-2147483648", "2147483647",
                  "0", "1e99", "0", "0", "0"}},
        GoodFile{"caf\xE9.mat 0 1 1 4 0 0 0 0 0 0\r\n#\r\n",
                 {"caf\xE9.mat", "0", "1", "1", "4", "0", "0", "0", "0", "0", "0"}}));

struct DamagedFile {
  std::string text;
  std::string message;
};

class SpriteReaderDamagedTest : public testing::TestWithParam<DamagedFile> {};

TEST_P(SpriteReaderDamagedTest, IsRefusedNamingTheLineAndField) {
  // The whole message is compared, so any change of wording must be made in these cases too.
  EXPECT_EQ(fixture::ErrorMessage([] { Parse(GetParam().text); }), GetParam().message);
}

const std::string kComments = "#Sprite [torch.spr]\r\n#material   type  width\r\n";

// 28 "m" plus ".mat" is 32 bytes, one too many. A "#" after the zoff is a twelfth field, not a
// comment. "0.0e5" has no digit other than 0 before its exponent. A 70-byte width is quoted as its
// first 64 bytes plus "...". The zero-byte text is built with an explicit length of 29 so that the
// literal does not end at its embedded zero.
INSTANTIATE_TEST_SUITE_P(
    Files, SpriteReaderDamagedTest,
    testing::Values(
        DamagedFile{"", "torch.spr: the file holds no sprite line"},
        DamagedFile{"# only a comment\n \t\n", "torch.spr: the file holds no sprite line"},
        DamagedFile{kComments + "torch.mat 0 abc 1 4 0 0 0 0 0 0\r\n",
                    R"(torch.spr, line 3: the width "abc" is not a number)"},
        DamagedFile{kComments + "torch.mat 0 1,5 1 4 0 0 0 0 0 0\r\n",
                    R"(torch.spr, line 3: the width "1,5" is not a number)"},
        DamagedFile{"t.mat 0 0.2 0.2 4 0 0 0.0 0.0 0.0\n",
                    "torch.spr, line 1: the zoff is missing"},
        DamagedFile{"#\n\nt.mat\n", "torch.spr, line 3: the type is missing"},
        DamagedFile{"t.mat 0 1 1 4 0 0 0 0 0 0 # a note\n",
                    R"(torch.spr, line 1: "#" follows the zoff; a sprite line holds 11 fields)"},
        DamagedFile{"t.mat 0 1 1 4 0 0 0 0 0 0\n#\nu.mat 0 1 1 4 0 0 0 0 0 0\n",
                    "torch.spr, line 3: a second sprite line (the first is line 1); a sprite "
                    "file holds one"},
        DamagedFile{"t.mat 0 1 1 4 0 0 0 0 0 0\nx\n",
                    "torch.spr, line 2: a second sprite line (the first is line 1); a sprite "
                    "file holds one"},
        DamagedFile{"t.mat 3 1 1 4 0 0 0 0 0 0",
                    R"(torch.spr, line 1: the type "3" is not 0, 1 or 2)"},
        DamagedFile{"t.mat -1 1 1 4 0 0 0 0 0 0",
                    R"(torch.spr, line 1: the type "-1" is not 0, 1 or 2)"},
        DamagedFile{"t.mat 1.0 1 1 4 0 0 0 0 0 0",
                    R"(torch.spr, line 1: the type "1.0" is not a whole number)"},
        DamagedFile{"t.mat 0 0 1 4 0 0 0 0 0 0",
                    R"(torch.spr, line 1: the width "0" is not greater than 0)"},
        DamagedFile{"t.mat 0 1 -0.5 4 0 0 0 0 0 0",
                    R"(torch.spr, line 1: the height "-0.5" is not greater than 0)"},
        DamagedFile{"t.mat 0 1 0.0e5 4 0 0 0 0 0 0",
                    R"(torch.spr, line 1: the height "0.0e5" is not greater than 0)"},
        DamagedFile{"t.mat 0 1 inf 4 0 0 0 0 0 0",
                    R"(torch.spr, line 1: the height "inf" is not a number)"},
        DamagedFile{"t.mat 0 1 1 4 0 0 nan 0 0 0",
                    R"(torch.spr, line 1: the extralight "nan" is not a number)"},
        DamagedFile{"t.mat 0 1 1 4 0 0 0 0x10 0 0",
                    R"(torch.spr, line 1: the xoff "0x10" is not a number)"},
        DamagedFile{"t.mat 0 1 1 4 0 0 0 0 1e 0",
                    R"(torch.spr, line 1: the yoff "1e" is not a number)"},
        DamagedFile{"t.mat 0 1 1 4 0 0 0 0 0 .",
                    R"(torch.spr, line 1: the zoff "." is not a number)"},
        DamagedFile{"t.mat 0 1 1 4 0 0 0 0 0 1.2.3",
                    R"(torch.spr, line 1: the zoff "1.2.3" is not a number)"},
        DamagedFile{"t.mat 0 1 1 99999999999 0 0 0 0 0 0",
                    R"(torch.spr, line 1: the geo "99999999999" is out of range)"},
        DamagedFile{"t.mat 0 1 1 4 2147483648 0 0 0 0 0",
                    R"(torch.spr, line 1: the light "2147483648" is out of range)"},
        DamagedFile{"t.mat 0 1 1 4 0 x 0 0 0 0",
                    R"(torch.spr, line 1: the tex "x" is not a whole number)"},
        DamagedFile{std::string(28, 'm') + ".mat 0 1 1 4 0 0 0 0 0 0",
                    "torch.spr, line 1: the material \"" + std::string(28, 'm') +
                        ".mat\" is longer than the 31 characters the games' names hold"},
        DamagedFile{"mat\\t.mat 0 1 1 4 0 0 0 0 0 0",
                    R"(torch.spr, line 1: the material "mat\t.mat" holds "\": the games look )"
                    R"(the name up in mat\ and 3do\mat\ themselves)"},
        DamagedFile{"t\x01.mat 0 1 1 4 0 0 0 0 0 0",
                    "torch.spr, line 1: the material \"t\x01.mat\" holds the control character "
                    "0x01"},
        DamagedFile{
            "t.mat 0 " + std::string(70, 'x') + " 1 4 0 0 0 0 0 0",
            "torch.spr, line 1: the width \"" + std::string(64, 'x') + "...\" is not a number"},
        DamagedFile{std::string("#\nt.mat 0 1 1 4 0 0 0 0 0 0\0\n", 29),
                    "torch.spr, line 2: a zero byte: a sprite file is text"}));

// Whatever the window's boxes hold, as long as the games can read it, comes back as it was.
TEST(SpriteReaderTest, WriterThenReaderThenWriterGivesTheSameBytes) {
  TSpriteFields exotic;
  exotic.type = "+2";
  exotic.width = ".5";
  exotic.height = "1E3";
  exotic.geo = "-0";
  exotic.light = "007";
  exotic.extralight = "-1.5e-2";
  exotic.xoff = "5.";
  TSpriteFields typed;
  typed.width = "0.25";
  typed.height = "0.125";
  typed.xoff = "-0.01";
  // The cases cover the defaults, unusual but legal forms (sign, leading zeros, exponents, a bare
  // point on one side), and typical typed values.
  for (const TSpriteFields& fields : {TSpriteFields(), exotic, typed}) {
    const std::string first = SpriteFileText("/levels/torch.spr", "/jk/mat/torch.mat", fields);
    const TSpriteFileContents read = Parse(first);
    // The material read back is already a name part, so SpriteFileText's name-part cut leaves it
    // unchanged and the bytes can match.
    EXPECT_EQ(SpriteFileText("/levels/torch.spr", read.material, read.fields), first);
  }
}

TEST(SpriteReaderTest, ReadsAFileOnDiskNamingItByItsName) {
  fixture::TempDir dir;
  // The file sits under misc/spr/, so the messages below show that only the name part ("bad.spr")
  // is used.
  const std::string good =
      dir.Write("misc/spr/torch.spr", SpriteFileText("torch.spr", "torch.mat", TSpriteFields()));
  EXPECT_EQ(ReadSpriteFile(good).material, "torch.mat");

  const std::string bad = dir.Write("misc/spr/bad.spr", "t.mat 0 x 1 4 0 0 0 0 0 0\n");
  EXPECT_EQ(fixture::ErrorMessage([&] { ReadSpriteFile(bad); }),
            R"(bad.spr, line 1: the width "x" is not a number)");

  // The file layer's own message comes through unchanged.
  EXPECT_EQ(fixture::ErrorMessage([&] { ReadSpriteFile(dir / "missing.spr"); }), "File not found");

  const std::string huge =
      dir.Write("huge.spr", std::string(static_cast<std::size_t>(kLargestSpriteFile) + 1, '#'));
  EXPECT_EQ(fixture::ErrorMessage([&] { ReadSpriteFile(huge); }),
            "huge.spr: the file is 1048577 bytes long, too long for a sprite file");
}

}  // namespace
