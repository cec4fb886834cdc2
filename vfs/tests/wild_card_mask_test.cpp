#include "vfs/wild_card_mask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MaskCase {
  std::string mask;
  std::string name;
  bool matches;
};

void PrintTo(const MaskCase& c, std::ostream* os) {
  *os << '"' << c.mask << "\" on \"" << c.name << '"';
}

class MaskMatchTest : public testing::TestWithParam<MaskCase> {};

TEST_P(MaskMatchTest, MatchesAsTheMatcherWithoutBacktrackingDoes) {
  const MaskCase& c = GetParam();
  TWildCardMask mask;
  mask.SetMask(c.mask);
  EXPECT_EQ(mask.Matches(c.name), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, MaskMatchTest,
    testing::Values(
        // "*" matches every name, the empty one included.
        MaskCase{"*", "wall.mat", true}, MaskCase{"*", "", true},
        // "*.*" needs a dot.
        MaskCase{"*.*", "wall.mat", true}, MaskCase{"*.*", "wall", false},
        MaskCase{"*.*", ".", true},
        // A "*" binds to the first occurrence of the run after it: the rest of the name is left
        // over.
        MaskCase{"*.mat", "a.mat", true}, MaskCase{"*.mat", "a.mat.mat", false},
        MaskCase{"*.mat", "a.mat.bak", false}, MaskCase{"a*b", "axbyb", false},
        MaskCase{"a*b*", "axbyb", true},
        // A trailing "?" also matches a name one character shorter; inside, it needs its character
        // only as long as the name has one.
        MaskCase{"AB?", "AB", true}, MaskCase{"AB?", "ABC", true}, MaskCase{"AB?", "ABCD", false},
        MaskCase{"A?C", "ABC", true}, MaskCase{"A?C", "AC", false}, MaskCase{"??", "a", true},
        // "*" directly before "?" counts for nothing: "*?" matches names of at most one character.
        MaskCase{"*?", "", true}, MaskCase{"*?", "a", true}, MaskCase{"*?", "ab", false},
        MaskCase{"*?.mat", "x.mat", true}, MaskCase{"*?.mat", "xy.mat", false},
        // Two "*" in a row act as one.
        MaskCase{"**.mat", "wall.mat", true}, MaskCase{"a**", "abc", true},
        MaskCase{"**", "", true},
        // An empty mask matches only the empty name; an empty piece likewise.
        MaskCase{"", "", true}, MaskCase{"", "a", false}, MaskCase{";*.mat", "", true},
        MaskCase{";*.mat", "b.pcx", false},
        // Pieces are tried in order; case does not matter on either side.
        MaskCase{"*.cmp;*.gob;*.goo", "RES2.GOB", true},
        MaskCase{"*.cmp;*.gob;*.goo", "res2.gob", true},
        MaskCase{"*.CMP;*.GOB;*.GOO", "dflt.cmp", true},
        MaskCase{"*.cmp;*.gob;*.goo", "wall.mat", false}, MaskCase{"*.cmp;", "x.cmp", true},
        // Only ASCII letters fold.
        MaskCase{"\xe9*", "\xe9t\xe9", true}, MaskCase{"\xe9*", "\xc9t\xe9", false},
        // No limit on piece or run length.
        MaskCase{"*" + std::string(300, 'x'), "a" + std::string(300, 'X'), true},
        MaskCase{"*" + std::string(300, 'x'), std::string(299, 'x'), false}));

TEST(SplitMaskTest, CutsAtSemicolonsAndUpperCases) {
  using Pieces = std::vector<std::string>;
  EXPECT_EQ(SplitMask(""), Pieces{""});
  EXPECT_EQ(SplitMask("*.cmp;*.gob;*.goo"), (Pieces{"*.CMP", "*.GOB", "*.GOO"}));
  EXPECT_EQ(SplitMask("*.mat;"), Pieces{"*.MAT"});
  EXPECT_EQ(SplitMask(";*.mat"), (Pieces{"", "*.MAT"}));
  EXPECT_EQ(SplitMask("a;;b"), (Pieces{"A", "", "B"}));
  EXPECT_EQ(SplitMask(";"), Pieces{""});
  EXPECT_EQ(SplitMask(";;"), (Pieces{"", ""}));
}

TEST(NextMaskTokenTest, GivesWildcardsAloneAndRunsWhole) {
  const std::string piece = "AB*?C.D**";
  std::size_t at = 0;
  std::vector<std::string> tokens;
  for (std::string_view token = NextMaskToken(piece, at); !token.empty();
       token = NextMaskToken(piece, at)) {
    tokens.emplace_back(token);
  }
  EXPECT_EQ(tokens, (std::vector<std::string>{"AB", "*", "?", "C.D", "*", "*"}));
  EXPECT_EQ(at, piece.size());
  EXPECT_EQ(NextMaskToken(piece, at), "");
}

}  // namespace
