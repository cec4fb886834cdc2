/*
 * Tests TNameList, an indexed list of names found regardless of ASCII letter case, against a plain
 * linear search. The tests also cover the case helpers the list relies on. Adds and lookups are
 * interleaved, so the index is checked while it grows as well as at the end. Find must return the
 * first index among names that differ only in case, and npos when none matches.
 */
#include "vfs/name_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/ascii_case.h"

namespace {

// The first position of the name in a plain list, compared the slow way.
std::size_t FirstMatch(const std::vector<std::string>& names, const std::string& name) {
  // The reference answer: the lowest index whose name matches, or npos when there is none.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (SameIgnoringAsciiCase(names[i], name)) return i;
  }
  return TNameList::npos;
}

std::string RandomCase(std::string name, std::mt19937& random) {
  for (char& c : name) {
    // Each character is upper-cased with even odds, so repeats turn up in mixed case.
    if (random() % 2) c = UpperAscii(c);
  }
  return name;
}

TEST(NameListTest, AnswersLikeALinearSearchForTheFirstMatch) {
  std::mt19937 random(7);
  std::vector<std::string> model;
  TNameList list;
  // Many names, some repeated in another case, so the index grows several times.
  for (int i = 0; i < 5000; ++i) {
    // 5000 names are drawn from only 3000 numbers, so many are repeats. Add still appends each one
    // and returns its index, which is the count before the add.
    std::string name = "mat\\wall" + std::to_string(random() % 3000) + ".mat";
    name = RandomCase(name, random);
    EXPECT_EQ(list.Add(name), model.size());
    model.push_back(name);
    if (i % 97 == 0) {  // lookups between additions bring the index up to date piece by piece
      const std::string probe =
          RandomCase("MAT\\WALL" + std::to_string(random() % 3000) + ".MAT", random);
      // For a repeated name, Find must give the earliest index, like FirstMatch.
      ASSERT_EQ(list.Find(probe), FirstMatch(model, probe)) << probe;
    }
  }
  ASSERT_EQ(list.Count(), model.size());
  // Names are kept exactly as added, case included.
  for (std::size_t i = 0; i < model.size(); ++i) EXPECT_EQ(list[i], model[i]);
  // Numbers 3000 to 3499 were never added, so these probes exercise the npos answer.
  for (int i = 0; i < 3500; ++i) {
    const std::string probe = RandomCase("MAT\\WALL" + std::to_string(i) + ".MAT", random);
    EXPECT_EQ(list.Find(probe), FirstMatch(model, probe)) << probe;
  }
}

TEST(AsciiCaseTest, FoldsExactlyTheAsciiLettersAtEveryPlace) {
  // Every pair of byte values, at places inside and after the first eight bytes.
  for (const std::size_t place : {0u, 7u, 8u, 10u}) {
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) {
        std::string x = "abcdefghijk", y = "ABCDEFGHIJK";
        x[place] = static_cast<char>(a);
        y[place] = static_cast<char>(b);
        // The names must match exactly when the two bytes upper-case alike, and equal hashes are
        // required only in that case.
        const bool same = UpperAscii(static_cast<char>(a)) == UpperAscii(static_cast<char>(b));
        ASSERT_EQ(SameIgnoringAsciiCase(x, y), same) << place << ' ' << a << ' ' << b;
        if (same) {
          ASSERT_EQ(HashIgnoringAsciiCase(x), HashIgnoringAsciiCase(y));
        }
      }
    }
  }
  // Only a to z change; "{", "`" and "@" sit next to the letters and stay, as does byte 0xE9.
  EXPECT_EQ(UpperAscii("az{`@AZ\xe9"), "AZ{`@AZ\xe9");
  EXPECT_FALSE(SameIgnoringAsciiCase("abc", "abcd"));
  // An embedded NUL counts as part of the name for the hash.
  EXPECT_NE(HashIgnoringAsciiCase("a"), HashIgnoringAsciiCase(std::string_view("a\0", 2)));
}

TEST(NameListTest, FoldsOnlyAsciiLetters) {
  TNameList list;
  list.Add("caf\xe9.mat");
  list.Add("");
  // 0xE9 matches itself, but its upper-case counterpart in Latin-1, 0xC9, is not folded to it.
  EXPECT_EQ(list.Find("CAF\xe9.MAT"), 0u);
  EXPECT_EQ(list.Find("CAF\xc9.MAT"), TNameList::npos);
  // An empty name is stored and found like any other, and a prefix does not match.
  EXPECT_EQ(list.Find(""), 1u);
  EXPECT_EQ(list.Find("caf"), TNameList::npos);
}

TEST(NameListTest, ClearForgetsEverythingAndReserveKeepsWhatIsThere) {
  TNameList list;
  EXPECT_EQ(list.Find("a"), TNameList::npos);
  list.Add("a");
  list.Add("b");
  // Reserve after the adds keeps the names that are already there findable.
  list.Reserve(1000, 10000);
  EXPECT_EQ(list.Find("B"), 1u);
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.Find("a"), TNameList::npos);
  list.Add("b");
  EXPECT_EQ(list.Find("b"), 0u);
}

}  // namespace
