/*
 * Checks the three compound-name functions against one table: for each name, its extension, the
 * name after its last folder end, and the name with its extension changed to ".bmp".
 */
#include "vfs/compound_name.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  std::string name;
  std::string ext;
  std::string file_name;
  std::string changed_to_bmp;
};

// Makes gtest name a failing case by its quoted name.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << '"' << c.name << '"';
}

class CompoundNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(CompoundNameTest, ExtensionNameAndChangedExtension) {
  const NameCase& c = GetParam();
  EXPECT_EQ(ExtractCompoundExt(c.name), c.ext);
  EXPECT_EQ(ExtractCompoundName(c.name), c.file_name);
  EXPECT_EQ(ChangeCompoundExt(c.name, ".bmp"), c.changed_to_bmp);
}

// A dot counts only after the last folder end: "mat.d\torch" has no extension, while "a.gob>x.y>z"
// gives ".y>z" because a second ">" ends no folder; a bare trailing dot is an extension of its
// own, and an empty inner name still takes ".bmp" after the ">".
INSTANTIATE_TEST_SUITE_P(
    Names, CompoundNameTest,
    testing::Values(
        NameCase{R"(C:\Res\Res2.gob>mat\wall.mat)", ".mat", "wall.mat",
                 R"(C:\Res\Res2.gob>mat\wall.bmp)"},
        // The container's own extension does not count for an entry without one.
        NameCase{R"(C:\Res\Res2.gob>wall)", "", "wall", R"(C:\Res\Res2.gob>wall.bmp)"},
        NameCase{R"(C:\Res\Res2.gob)", ".gob", "Res2.gob", R"(C:\Res\Res2.bmp)"},
        NameCase{R"(D:\tex\wall.mat)", ".mat", "wall.mat", R"(D:\tex\wall.bmp)"},
        // Only the first ">" separates; a second one is an ordinary character of the inner path.
        NameCase{R"(a.gob>b>c.mat)", ".mat", "b>c.mat", R"(a.gob>b>c.bmp)"},
        NameCase{R"(a.gob>x.y>z)", ".y>z", "x.y>z", R"(a.gob>x.bmp)"},
        // Native paths and drive letters end folders too.
        NameCase{"/home/jk/mat/torch.mat", ".mat", "torch.mat", "/home/jk/mat/torch.bmp"},
        NameCase{"C:torch.mat", ".mat", "torch.mat", "C:torch.bmp"},
        NameCase{"big.torch.spr", ".spr", "big.torch.spr", "big.torch.bmp"},
        NameCase{"torch", "", "torch", "torch.bmp"}, NameCase{"torch.", ".", "torch.", "torch.bmp"},
        NameCase{R"(mat.d\torch)", "", "torch", R"(mat.d\torch.bmp)"},
        NameCase{"a.gob>", "", "", "a.gob>.bmp"}, NameCase{"", "", "", ".bmp"}));

// The replacement goes in as given, with no dot added, and a name without an extension gets it
// appended.
TEST(ChangeCompoundExtTest, ReplacementIsAnyText) {
  EXPECT_EQ(ChangeCompoundExt("torch.spr", "_sprite"), "torch_sprite");
  EXPECT_EQ(ChangeCompoundExt("big.torch.spr", "_sprite"), "big.torch_sprite");
  EXPECT_EQ(ChangeCompoundExt("torch", ".spr"), "torch.spr");
}

}  // namespace
