/*
 * Reads a sprite file back into its material and box texts, checking each field as the writer does
 * not. ReadSpriteFile loads the whole file, refusing one above kLargestSpriteFile bytes, and hands
 * it to ParseSpriteFile. That skips blank lines and lines whose first field starts with "#", and
 * requires exactly one remaining line of eleven blank-separated fields. Each field is checked by
 * FieldProblem against its Kind in kFields and stored through the member pointer. Every refusal
 * throws Exception with the file's name, and the line when there is one.
 */
#include "sprite/sprite_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "vfs/compound_name.h"
#include "vfs/disk_file.h"

namespace {

// The material plus the ten texts of TSpriteFields.
constexpr std::size_t kFieldCount = 11;
constexpr std::size_t kLongestMaterial = 31;
// A field is quoted in a message up to this many bytes, then "...".
constexpr std::size_t kLongestQuote = 64;

// kType is a whole number 0 to 2, kWhole any 32-bit whole number, kPositive a decimal above zero,
// kDecimal any decimal.
enum class Kind { kMaterial, kType, kWhole, kPositive, kDecimal };

struct Field {
  const char* name;
  Kind kind;
  std::string TSpriteFields::*text;  // null for the material
};

// In the order of the line.
const std::array<Field, kFieldCount> kFields = {{
    {"material", Kind::kMaterial, nullptr},
    {"type", Kind::kType, &TSpriteFields::type},
    {"width", Kind::kPositive, &TSpriteFields::width},
    {"height", Kind::kPositive, &TSpriteFields::height},
    {"geo", Kind::kWhole, &TSpriteFields::geo},
    {"light", Kind::kWhole, &TSpriteFields::light},
    {"tex", Kind::kWhole, &TSpriteFields::tex},
    {"extralight", Kind::kDecimal, &TSpriteFields::extralight},
    {"xoff", Kind::kDecimal, &TSpriteFields::xoff},
    {"yoff", Kind::kDecimal, &TSpriteFields::yoff},
    {"zoff", Kind::kDecimal, &TSpriteFields::zoff},
}};

// No '\n' here, as lines are split on it first; '\r' counts as blank, so a CR LF ending leaves no
// CR on the last field.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t SkipSign(std::string_view text) {
  return !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
}

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// An optional sign and then at least one digit, nothing else: "-0" passes, "+" and "" do not.
bool IsWholeNumber(std::string_view text) {
  const std::size_t digits = SkipSign(text);
  return digits < text.size() && SkipDigits(text, digits) == text.size();
}

// A whole number's value, when it lies within 32 bits.
std::optional<std::int64_t> WholeValue(std::string_view text) {
  // Expects text that passed IsWholeNumber. The value is built in 64 bits and given up once above
  // 2^31, so a long run of digits cannot overflow. 2^31 itself is kept for "-2147483648";
  // "2147483648" reaches 2^31 too and is refused after the sign check.
  const std::size_t sign = SkipSign(text);
  std::int64_t value = 0;
  for (std::size_t at = sign; at < text.size(); ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > std::int64_t{1} << 31) return std::nullopt;
  }
  if (sign && text[0] == '-') return -value;
  if (value > (std::int64_t{1} << 31) - 1) return std::nullopt;
  return value;
}

// Needs a digit before or after the optional '.', so "5." and ".5" pass and "." fails. An 'e' or
// 'E' must be followed by at least one digit after its optional sign, so "1e" fails.
bool IsDecimalNumber(std::string_view text) {
  const std::size_t start = SkipSign(text);
  std::size_t at = SkipDigits(text, start);
  bool digits = at > start;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fraction = at + 1;
    at = SkipDigits(text, fraction);
    digits = digits || at > fraction;
  }
  if (!digits) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    const std::size_t exponent = at + 1 + SkipSign(text.substr(at + 1));
    at = SkipDigits(text, exponent);
    if (at == exponent) return false;
  }
  return at == text.size();
}

// A decimal number above 0: no "-", and a digit other than 0 before its exponent.
bool IsAboveZero(std::string_view text) {
  // Expects text that passed IsDecimalNumber, so it is not empty. It goes by the digits, not the
  // value: "+0.0e5" is refused, "0.001" passes.
  if (text[0] == '-') return false;
  // Without an exponent find_first_of gives npos, and the min keeps the whole text.
  const std::string_view mantissa = text.substr(0, std::min(text.find_first_of("eE"), text.size()));
  return mantissa.find_first_of("123456789") != std::string_view::npos;
}

std::string Quoted(std::string_view text) {
  if (text.size() > kLongestQuote)
    return "\"" + std::string(text.substr(0, kLongestQuote)) + "...\"";
  return "\"" + std::string(text) + "\"";
}

// Why the field's text is refused, or "" when it is read.
std::string FieldProblem(const Field& field, std::string_view text) {
  // Each message opens with the field's name and its quoted text, for Refuse to put after the file
  // and line.
  const std::string what = std::string("the ") + field.name + " " + Quoted(text);
  switch (field.kind) {
    case Kind::kMaterial:
      if (text.size() > kLongestMaterial) {
        return what + " is longer than the " + std::to_string(kLongestMaterial) +
               " characters the games' names hold";
      }
      for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
          char code[8];
          std::snprintf(code, sizeof code, "0x%02X", byte);
          return what + " holds the control character " + code;
        }
      }
      // Only the first of these characters found is named in the message.
      if (const std::size_t at = text.find_first_of("\\/:>"); at != std::string_view::npos) {
        return what + " holds \"" + text[at] +
               "\": the games look the name up in mat\\ and 3do\\mat\\ themselves";
      }
      return "";
    case Kind::kType:
    case Kind::kWhole: {
      if (!IsWholeNumber(text)) return what + " is not a whole number";
      const auto value = WholeValue(text);
      if (!value) return what + " is out of range";
      if (field.kind == Kind::kType && (*value < 0 || *value > 2))
        return what + " is not 0, 1 or 2";
      return "";
    }
    case Kind::kPositive:
    case Kind::kDecimal:
      if (!IsDecimalNumber(text)) return what + " is not a number";
      if (field.kind == Kind::kPositive && !IsAboveZero(text)) {
        return what + " is not greater than 0";
      }
      return "";
  }
  return "";
}

[[noreturn]] void Refuse(std::string_view name, std::size_t line, const std::string& message) {
  throw Exception(std::string(name) + ", line " + std::to_string(line) + ": " + message);
}

// The fields of a line: its runs of characters other than blanks.
std::vector<std::string_view> FieldsOf(std::string_view line) {
  // Every field is a non-empty view into `line`, so it lives only as long as the text it came
  // from.
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) return fields;
    const std::size_t start = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    fields.push_back(line.substr(start, at - start));
  }
}

}  // namespace

TSpriteFileContents ParseSpriteFile(std::string_view name, std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (const std::size_t zero = text.find('\0'); zero != std::string_view::npos) {
    // Counting the newlines before the zero byte and adding one gives its 1-based line.
    const auto line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + zero, '\n'));
    Refuse(name, line + 1, "a zero byte: a sprite file is text");
  }

  TSpriteFileContents contents;
  std::size_t sprite_line = 0;  // none yet
  std::size_t number = 0;
  // `start <= size` also visits the text after the last '\n'; when it is empty it is skipped. When
  // no '\n' is left, end is the size and start passes it, which ends the loop. `number` counts
  // from 0 and is reported plus one.
  for (std::size_t start = 0; start <= text.size(); ++number) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;

    const std::vector<std::string_view> fields = FieldsOf(line);
    // Leading blanks are skipped, so "  # note" is a comment too; fields are never empty, so
    // front() is safe.
    if (fields.empty() || fields.front().front() == '#') continue;
    // Line numbers are stored 1-based, so 0 means no sprite line yet.
    if (sprite_line) {
      Refuse(name, number + 1,
             "a second sprite line (the first is line " + std::to_string(sprite_line) +
                 "); a sprite file holds one");
    }
    sprite_line = number + 1;
    if (fields.size() < kFieldCount) {
      // The field count is the index of the first missing field: three fields name the height as
      // missing.
      Refuse(name, sprite_line, std::string("the ") + kFields[fields.size()].name + " is missing");
    }
    if (fields.size() > kFieldCount) {
      Refuse(name, sprite_line,
             Quoted(fields[kFieldCount]) + " follows the zoff; a sprite line holds " +
                 std::to_string(kFieldCount) + " fields");
    }
    // Fields are checked in line order and the first problem stops the parse, so only the earliest
    // bad field is reported.
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      if (const std::string problem = FieldProblem(kFields[i], fields[i]); !problem.empty()) {
        Refuse(name, sprite_line, problem);
      }
      if (kFields[i].text) {
        contents.fields.*kFields[i].text = std::string(fields[i]);
      } else {
        contents.material = std::string(fields[i]);
      }
    }
  }
  if (!sprite_line) throw Exception(std::string(name) + ": the file holds no sprite line");
  return contents;
}

TSpriteFileContents ReadSpriteFile(const std::string& path) {
  TDiskFile file(path);
  const std::int64_t size = file.Size();
  // Messages name the file by the name part of its path.
  const std::string name = ExtractCompoundName(path);
  // The size is checked before the buffer is allocated.
  if (size > kLargestSpriteFile) {
    throw Exception(name + ": the file is " + std::to_string(size) +
                    " bytes long, too long for a sprite file");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  const std::int32_t got = file.ReadBlock(bytes.data(), static_cast<std::int32_t>(size));
  file.Close();
  // ReadBlock may return fewer bytes than asked for, or a negative count, so only what arrived is
  // parsed.
  bytes.resize(static_cast<std::size_t>(std::max(got, 0)));
  return ParseSpriteFile(name, bytes);
}
