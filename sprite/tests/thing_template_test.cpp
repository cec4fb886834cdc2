/*
 * Checks the sprite thing-template helpers against fixed expectations. The parameterized suite
 * feeds chosen sprite names to both naming functions: a Windows path, a name with two dots, a bare
 * name, another extension, a POSIX path whose folder has a dot, and mixed case. The other tests
 * pin the exact three template lines, their CR LF joining and the status text. Case names come
 * from PrintTo, so a failing case is reported by its chosen name.
 */
#include "sprite/thing_template.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
  std::string chosen;
  std::string template_name;
  std::string reference;
};

// gtest calls this overload to print the parameter, so a failing case shows only its chosen name
// in quotes rather than the bytes of all three strings.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << '"' << c.chosen << '"';
}

class TemplateNamesTest : public testing::TestWithParam<NameCase> {};

TEST_P(TemplateNamesTest, FromTheChosenSpriteName) {
  const NameCase& c = GetParam();
  // Both expectations run for each case, so one case may report two failures.
  EXPECT_EQ(TemplateName(c.chosen), c.template_name);
  EXPECT_EQ(SpriteReference(c.chosen), c.reference);
}

// The "levels.d" case shows that a dot in a folder name does not count as an extension, and the
// "Torch.SPR" case shows that case is kept in the stem while the extension becomes exactly ".spr".
INSTANTIATE_TEST_SUITE_P(
    Names, TemplateNamesTest,
    testing::Values(NameCase{R"(C:\JK\torch.spr)", "torch_sprite", "torch.spr"},
                    NameCase{"big.torch.spr", "big.torch_sprite", "big.torch.spr"},
                    NameCase{"torch", "torch_sprite", "torch.spr"},
                    NameCase{"torch.txt", "torch_sprite", "torch.spr"},
                    NameCase{"/home/jk/levels.d/torch", "torch_sprite", "torch.spr"},
                    NameCase{"/home/jk/levels/Torch.SPR", "Torch_sprite", "Torch.spr"}));

TEST(ThingTemplateTest, TorchTemplateLines) {
  // Spelled out piece by piece so that the whitespace is exact: eight spaces before "none", then a
  // tab, then fourteen spaces before "orient=".
  const std::string line3 =
      "torch_sprite" + std::string(8, ' ') + "none" + "\t" + std::string(14, ' ') +
      "orient=(0.000000/0.000000/0.000000) type=cog move=physics thingflags=0x10000000 "
      "sprite=torch.spr mass=0.050000 physflags=0x200 vel=(0.000000/0.000000/0.000000)";
  EXPECT_THAT(ThingTemplateLines(R"(C:\JK\torch.spr)"),
              testing::ElementsAre("# DESC:   torch_sprite", "# BBOX: 0 0 0 0 0 0", line3));
  // CR LF follows every line, the last one included, so the text ends with "\r\n".
  EXPECT_EQ(ThingTemplateText(R"(C:\JK\torch.spr)"),
            "# DESC:   torch_sprite\r\n# BBOX: 0 0 0 0 0 0\r\n" + line3 + "\r\n");
}

// The std::string wrapper makes EXPECT_EQ compare text rather than the two pointers.
TEST(ThingTemplateTest, StatusTextAfterCopying) {
  EXPECT_EQ(std::string(kTemplateCopiedStatus),
            "Copied template to clipboard...    Paste the template in your \"master.tpl\" file in "
            "your project folder");
}

}  // namespace
