// A sprite file through ParseSpriteFile. The oracle reads the bytes on its own, character by
// character, and judges the numbers with the C library's strtod and strtoll: it says whether the
// file is read, and if so the material and every field's text, else the line and what the message
// must say about which field. A file that is read is written again with SpriteFileText, which must
// read back as the same fields and write the same bytes.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "sprite/sprite_file.h"
#include "sprite/sprite_reader.h"

namespace {

constexpr char kName[] = "fuzz.spr";

[[noreturn]] void Mismatch(const std::string& what) {
  std::fprintf(stderr, "sprite_reader oracle: %s\n", what.c_str());
  std::abort();
}

void Expect(bool condition, const std::string& what) {
  if (!condition) Mismatch(what);
}

const char* const kFieldNames[11] = {"material", "type",       "width", "height", "geo", "light",
                                     "tex",      "extralight", "xoff",  "yoff",   "zoff"};

bool OnlyOf(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

// What the oracle expects the message to say of a field, or "" when the field is read.
std::string FieldVerdict(int field, const std::string& text) {
  if (field == 0) {
    if (text.size() > 31) return "is longer than the 31 characters";
    for (const char c : text) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "holds the control character";
    }
    if (text.find_first_of("\\/:>") != std::string::npos) return "holds";
    return "";
  }
  const bool whole = field == 1 || (field >= 4 && field <= 6);
  if (whole) {
    if (!OnlyOf(text, "0123456789+-")) return "is not a whole number";
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size()) return "is not a whole number";
    if (errno == ERANGE || value < -2147483648LL || value > 2147483647LL) return "is out of range";
    if (field == 1 && (value < 0 || value > 2)) return "is not 0, 1 or 2";
    return "";
  }
  if (!OnlyOf(text, "0123456789+-.eE")) return "is not a number";
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return "is not a number";
  if (field == 2 || field == 3) {
    // Too small for a double still counts as above zero, when it has no "-".
    const bool above = value > 0 || (value == 0 && errno == ERANGE && text[0] != '-');
    if (!above) return "is not greater than 0";
  }
  return "";
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

struct Expected {
  bool read = false;
  std::vector<std::string> fields;  // when read
  int line = 0;                     // when refused: 0 for "no sprite line"
  std::vector<std::string> says;    // texts the message holds
};

Expected Judge(std::string_view in) {
  Expected expected;
  int line = 1;
  for (const char c : in) {
    if (c == '\0') {
      expected.line = line;
      expected.says = {"a zero byte"};
      return expected;
    }
    if (c == '\n') ++line;
  }

  // Every line's words, character by character.
  std::vector<std::vector<std::string>> lines(1);
  bool in_word = false;
  for (const char c : in) {
    if (c == '\n') {
      lines.emplace_back();
      in_word = false;
    } else if (IsBlank(c)) {
      in_word = false;
    } else {
      if (!in_word) lines.back().emplace_back();
      lines.back().back() += c;
      in_word = true;
    }
  }
  int sprite_line = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::vector<std::string>& words = lines[n];
    if (words.empty() || words[0][0] == '#') continue;
    const int number = static_cast<int>(n) + 1;
    if (sprite_line) {
      expected.line = number;
      expected.says = {"a second sprite line", "line " + std::to_string(sprite_line)};
      return expected;
    }
    sprite_line = number;
    if (words.size() < 11) {
      expected.line = number;
      expected.says = {std::string("the ") + kFieldNames[words.size()] + " is missing"};
      return expected;
    }
    if (words.size() > 11) {
      expected.line = number;
      expected.says = {"follows the zoff"};
      return expected;
    }
    for (int field = 0; field < 11; ++field) {
      const std::string verdict = FieldVerdict(field, words[static_cast<std::size_t>(field)]);
      if (!verdict.empty()) {
        expected.line = number;
        expected.says = {std::string("the ") + kFieldNames[field] + " \"", verdict};
        return expected;
      }
    }
    expected.fields = words;
  }
  if (!sprite_line) {
    expected.says = {"the file holds no sprite line"};
    return expected;
  }
  expected.read = true;
  return expected;
}

std::vector<std::string> LineOf(const TSpriteFileContents& c) {
  const TSpriteFields& f = c.fields;
  return {c.material, f.type,       f.width, f.height, f.geo, f.light,
          f.tex,      f.extralight, f.xoff,  f.yoff,   f.zoff};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const Expected expected = Judge(in);
  TSpriteFileContents contents;
  try {
    contents = ParseSpriteFile(kName, {data, size});
  } catch (const Exception& error) {
    Expect(!expected.read, "a file the games read was refused: " + std::string(error.what()));
    const std::string message = error.what();
    const std::string start =
        expected.line ? std::string(kName) + ", line " + std::to_string(expected.line) + ": "
                      : std::string(kName) + ": ";
    Expect(message.starts_with(start), "the message names another line: " + message);
    for (const std::string& text : expected.says) {
      Expect(message.find(text) != std::string::npos,
             "the message does not say \"" + text + "\": " + message);
    }
    return 0;
  }
  Expect(expected.read, "a damaged file was read");
  Expect(LineOf(contents) == expected.fields, "the fields read");

  const std::string written =
      SpriteFileText("C:\\levels\\fuzz.spr", contents.material, contents.fields);
  const TSpriteFileContents again = ParseSpriteFile(
      kName, {reinterpret_cast<const std::uint8_t*>(written.data()), written.size()});
  Expect(LineOf(again) == expected.fields, "the written file reads back otherwise");
  Expect(SpriteFileText("C:\\levels\\fuzz.spr", again.material, again.fields) == written,
         "writing again gives other bytes");
  return 0;
}
