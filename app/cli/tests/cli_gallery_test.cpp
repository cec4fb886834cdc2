// gallery: the pictures it writes, the page over them, names that are text and never markup, and
// the page as a real browser renders it (where Chromium is installed).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/cli/gallery_page.h"
#include "app/cli/tests/cli_runner.h"
#include "testing/fixtures.h"
#include "testing/headless_chromium.h"

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using testing::HasSubstr;
using testing::Not;

std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A texture of three cels, each its own colour.
Bytes ThreeCels() {
  fixture::MatParts parts;
  for (std::uint8_t colour : {40, 80, 120}) {
    parts.textures.push_back({4, 4, 1, false, 0, Bytes(16, colour)});
  }
  return fixture::Material(parts);
}

// Every value of an attribute in the page, in order.
std::vector<std::string> AttributeValues(const std::string& html, const std::string& attribute) {
  std::vector<std::string> values;
  const std::regex pattern(" " + attribute + "=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    values.push_back((*it)[1]);
  }
  return values;
}

// Whether an element of the page carries the attribute (not merely a value that holds its name).
bool HasAttribute(const std::string& html, const std::string& attribute) {
  return std::regex_search(
      html, std::regex("<[a-z]+(\\s+[a-zA-Z-]+(=\"[^\"]*\")?)*\\s+" + attribute + "[\\s=>]"));
}

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

// The names of the hostile container, each shown as written.
const std::vector<std::string>& HostileNames() {
  static const std::vector<std::string> names = {
      "mat\\<script>alert(1)</script>.mat",
      "mat\\a&b\"c'.mat",
      "mat\\<img src=x onerror=document.body.setAttribute('data-pwned',1)>.mat",
      "mat\\100% #1?.mat",
  };
  return names;
}

std::string HostileContainer(const fixture::TempDir& dir) {
  std::vector<fixture::GobEntry> entries;
  for (const std::string& name : HostileNames())
    entries.push_back({name, fixture::PatternMat(4, 4)});
  entries.push_back({"mat\\door.mat", fixture::PatternMat(8, 4)});
  return dir.Write("hostile.gob", fixture::Gob2(entries));
}

TEST(CliGalleryTest, EveryTextureGetsItsPicturesAndATileOnOnePage) {
  fixture::TempDir dir;
  const std::string gob =
      dir.Write("res.gob", fixture::Gob2({{R"(mat\wall.mat)", fixture::PatternMat(64, 32)},
                                          {R"(3do\mat\fire.mat)", ThreeCels()},
                                          {R"(mat\broken.mat)", fixture::BytesOf("not a texture")},
                                          {R"(misc\cmp\dflt.cmp)", Bytes(100, 1)}}));
  const std::string out = dir / "gallery";
  const CliResult r = RunCliWith({"gallery", "--size", "64", gob, out});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "mat\\broken.mat: Not a MAT file\n");
  EXPECT_THAT(r.out, HasSubstr("2 of 3 textures shown in " + (dir / "gallery/index.html") + " in "));
  EXPECT_THAT(r.out, HasSubstr(" s, 1 failed\n"));
  EXPECT_EQ(fixture::FilesIn(out + "/mat"), std::vector<std::string>{"wall.png"});
  EXPECT_EQ(fixture::FilesIn(out + "/3do/mat"),
            (std::vector<std::string>{"fire.png", "fire_0.png", "fire_1.png", "fire_2.png"}));
  // The same bytes as export writes, the first picture and each cel.
  for (const auto& [name, picture, cel] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {R"(mat\wall.mat)", "mat/wall.png", ""},
           {R"(3do\mat\fire.mat)", "3do/mat/fire.png", ""},
           {R"(3do\mat\fire.mat)", "3do/mat/fire_2.png", "2"}}) {
    const std::string exported = dir / "exported.png";
    std::vector<std::string> args = {"export", gob + ">" + name, exported};
    if (!cel.empty()) args.insert(args.begin() + 1, {"--cel", cel});
    ASSERT_EQ(RunCliWith(args).status, 0);
    EXPECT_EQ(fixture::ReadFileBytes(out + "/" + picture), fixture::ReadFileBytes(exported))
        << picture;
  }

  const std::string html = Text(fixture::ReadFileBytes(out + "/index.html"));
  EXPECT_THAT(html, HasSubstr("<title>Textures of res.gob</title>"));
  EXPECT_THAT(html, HasSubstr("--size:64px"));
  EXPECT_EQ(
      AttributeValues(html, "data-name"),
      (std::vector<std::string>{R"(mat\wall.mat)", R"(3do\mat\fire.mat)", R"(mat\broken.mat)"}));
  EXPECT_EQ(AttributeValues(html, "src"),
            (std::vector<std::string>{"mat/wall.png", "3do/mat/fire.png"}));
  EXPECT_EQ(AttributeValues(html, "href"),
            (std::vector<std::string>{"mat/wall.png", "3do/mat/fire.png", "3do/mat/fire_0.png",
                                      "3do/mat/fire_1.png", "3do/mat/fire_2.png"}));
  // Fitted into the square, pictures load as they come into view.
  EXPECT_THAT(html, HasSubstr("loading=\"lazy\" width=\"64\" height=\"32\""));
  EXPECT_THAT(html, HasSubstr("64 \xC3\x97 32"));
  EXPECT_THAT(html, HasSubstr("4 \xC3\x97 4 \xC2\xB7 3 cels"));
  EXPECT_THAT(html, HasSubstr("<p class=\"facts\">Not a MAT file</p>"));
  // Self-contained: nothing is fetched from anywhere.
  EXPECT_THAT(html, Not(HasSubstr("://")));
  EXPECT_THAT(html, Not(HasSubstr("<link")));
  EXPECT_THAT(html, Not(HasSubstr(" src=\"/")));
}

TEST(CliGalleryTest, NamesAreTextAndTheirPicturesSafeFiles) {
  if (!fixture::kAnyCharacterInNames) GTEST_SKIP() << fixture::kWhyNotAnyCharacterInNames;
  fixture::TempDir dir;
  const std::string out = dir / "gallery";
  const CliResult r = RunCliWith({"gallery", HostileContainer(dir), out});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string html = Text(fixture::ReadFileBytes(out + "/index.html"));
  EXPECT_EQ(Count(html, "<script"), 1u);
  EXPECT_EQ(Count(html, "<img"), 5u);
  EXPECT_FALSE(HasAttribute(html, "onerror"));
  EXPECT_THAT(html, HasSubstr("mat\\&lt;script&gt;alert(1)&lt;/script&gt;.mat"));
  EXPECT_THAT(html, HasSubstr("mat\\a&amp;b&quot;c&#39;.mat"));
  // Links name the files as convert makes them, every character outside a name's plain ones
  // encoded, so that "#", "?" and "%" stay part of the file's name.
  const std::vector<std::string> links = AttributeValues(html, "href");
  EXPECT_EQ(links, (std::vector<std::string>{
                       "mat/%3Cscript%3Ealert%281%29%3C/script%3E.png", "mat/a%26b%22c%27.png",
                       "mat/%3Cimg%20src%3Dx%20onerror%3Ddocument.body.setAttribute%28%27data-"
                       "pwned%27%2C1%29%3E.png",
                       "mat/100%25%20%231%3F.png", "mat/door.png"}));
  EXPECT_TRUE(fs::exists(out + "/mat/<script>alert(1)</script>.png"));
  EXPECT_TRUE(fs::exists(out + "/mat/a&b\"c'.png"));
  EXPECT_TRUE(fs::exists(out + "/mat/100% #1?.png"));
}

TEST(CliGalleryTest, TheCelsOfAnAnimatedTextureNeverOverwriteAnotherTexturesPicture) {
  fixture::TempDir dir;
  const std::string gob =
      dir.Write("res.gob", fixture::Gob2({{R"(mat\a.mat)", ThreeCels()},
                                          {R"(mat\a_1.mat)", fixture::PatternMat(8, 8)}}));
  const std::string out = dir / "gallery";
  const CliResult r = RunCliWith({"gallery", gob, out});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "mat\\a.mat: cel 1: skipped: mat\\a_1.mat is converted to the same picture\n");
  ASSERT_EQ(RunCliWith({"export", gob + ">mat\\a_1.mat", dir / "a_1.png"}).status, 0);
  EXPECT_EQ(fixture::ReadFileBytes(out + "/mat/a_1.png"), fixture::ReadFileBytes(dir / "a_1.png"));
}

TEST(CliGalleryTest, WrongUsageAndASourceThatIsNoContainer) {
  fixture::TempDir dir;
  const std::string text = dir.Write("notes.txt", std::string("hello"));
  CliResult r = RunCliWith({"gallery", text, dir / "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, text + ": " + text + " is not a container\n");
  EXPECT_FALSE(fs::exists(dir / "out/index.html"));
  EXPECT_EQ(RunCliWith({"gallery", "--size", "8", text, dir / "out"}).status, 2);
  EXPECT_EQ(RunCliWith({"gallery", text}).status, 2);
}

TEST(GalleryPageTest, EscapingAndUrls) {
  EXPECT_EQ(HtmlEscaped("<a href=\"x\">Tom & 'Jerry'</a>"),
            "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;");
  EXPECT_EQ(UrlPath("3do/mat/Wall-1_b.~x.png"), "3do/mat/Wall-1_b.~x.png");
  EXPECT_EQ(UrlPath("a b/c:d#e?f%g\xC3\xA9.png"), "a%20b/c%3Ad%23e%3Ff%25g%C3%A9.png");
  EXPECT_EQ(GroupedNumber(0), "0");
  EXPECT_EQ(GroupedNumber(999), "999");
  EXPECT_EQ(GroupedNumber(2014), "2,014");
  EXPECT_EQ(GroupedNumber(1234567), "1,234,567");
  EXPECT_EQ(FreshNonce().size(), 32u);
  EXPECT_NE(FreshNonce(), FreshNonce());
}

// In a real browser: the page's tiles, names and links as it renders them; its own script ran (the
// filter from the address) and nothing else did.
TEST(GalleryInBrowserTest, TheRenderedPageShowsEveryNameAsTextAndRunsOnlyItsOwnScript) {
  if (fixture::ChromiumProgram().empty()) GTEST_SKIP() << fixture::kWhyNoChromium;
  if (!fixture::kAnyCharacterInNames) GTEST_SKIP() << fixture::kWhyNotAnyCharacterInNames;
  fixture::TempDir dir;
  const std::string out = dir / "gallery";
  ASSERT_EQ(RunCliWith({"gallery", HostileContainer(dir), out}).status, 0);
  const fixture::ChildResult rendered =
      fixture::RenderedDom(fixture::FileUrl(out + "/index.html") + "#door");
  ASSERT_EQ(rendered.exit_status, 0) << rendered.err;
  const std::string& dom = rendered.out;
  ASSERT_THAT(dom, HasSubstr("<ul id=\"tiles\">"));

  EXPECT_EQ(Count(dom, "<li "), 5u);
  EXPECT_EQ(Count(dom, "<script"), 1u);
  EXPECT_EQ(Count(dom, "<img "), 5u);
  // The name's handler would have marked the body; no element carries a handler.
  EXPECT_FALSE(HasAttribute(dom, "data-pwned"));
  EXPECT_FALSE(HasAttribute(dom, "onerror"));
  for (const std::string& name : HostileNames()) {
    // A browser writes text back with only &, < and > escaped: the name's own characters.
    std::string text;
    for (const char c : name) {
      text += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    }
    EXPECT_THAT(dom, HasSubstr("<p class=\"name\">" + text + "</p>")) << name;
  }
  // The filter from the address ran: one texture of five is shown.
  EXPECT_THAT(dom, HasSubstr("<span id=\"count\">1 of 5 textures</span>"));
  EXPECT_EQ(Count(dom, " hidden=\"\""), 4u);
  EXPECT_THAT(dom, HasSubstr("<li data-name=\"mat\\door.mat\""));
}

}  // namespace
