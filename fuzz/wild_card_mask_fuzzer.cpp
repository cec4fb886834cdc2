// The wildcard mask on any mask text and names. The input's first line is the mask, every later
// line a name. Checked: the pieces are the text cut at ";" and upper-cased; a mask answers as its
// pieces do, whatever the letter case of mask and name; a piece without wildcards matches only
// itself; and every match is also a match of a plain backtracking matcher ("*" any run, "?" one
// character or, at the end of the name, none), since the system's matcher never backtracks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii_case.h"
#include "vfs/wild_card_mask.h"

namespace {

// Pieces and names longer than this skip the backtracking comparison, which costs their product.
constexpr std::size_t kReferenceCells = 1 << 18;

[[noreturn]] void Mismatch(const char* what) {
  std::fprintf(stderr, "wild_card_mask_fuzzer: %s\n", what);
  std::abort();
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Whether name[n..] can match piece[p..] with backtracking, by dynamic programming from the ends.
bool ReferenceMatch(std::string_view piece, std::string_view name) {
  const std::size_t columns = name.size() + 1;
  std::vector<char> can((piece.size() + 1) * columns, 0);
  auto at = [&](std::size_t p, std::size_t n) -> char& { return can[p * columns + n]; };
  at(piece.size(), name.size()) = 1;
  for (std::size_t p = piece.size(); p-- > 0;) {
    for (std::size_t n = columns; n-- > 0;) {
      bool ok = false;
      if (piece[p] == '*') {
        ok = at(p + 1, n) || (n < name.size() && at(p, n + 1));
      } else if (piece[p] == '?') {
        ok = n < name.size() ? at(p + 1, n + 1) : at(p + 1, n);
      } else {
        ok = n < name.size() && name[n] == piece[p] && at(p + 1, n + 1);
      }
      at(p, n) = ok ? 1 : 0;
    }
  }
  return at(0, 0) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t first_end = std::min(input.find('\n'), input.size());
  const std::string_view mask = input.substr(0, first_end);
  std::vector<std::string_view> names;
  for (std::size_t start = first_end + 1; start <= input.size();) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    names.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  if (names.empty()) names.emplace_back();

  TWildCardMask upper_mask;
  upper_mask.SetMask(mask);
  TWildCardMask lower_mask;
  lower_mask.SetMask(LowerAscii(mask));

  const std::vector<std::string>& pieces = upper_mask.Pieces();
  if (pieces != SplitMask(mask) || pieces != lower_mask.Pieces()) Mismatch("pieces differ");
  std::string joined;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].find(';') != std::string::npos || pieces[i] != UpperAscii(pieces[i]))
      Mismatch("piece text");
    joined += (i ? ";" : "") + pieces[i];
  }
  if (!mask.empty() && mask.back() == ';') joined += ';';
  if (joined != UpperAscii(mask)) Mismatch("pieces do not make up the mask");

  for (const std::string_view name : names) {
    const std::string upper = UpperAscii(name);
    const bool matches = upper_mask.Matches(name);
    if (lower_mask.Matches(name) != matches || upper_mask.Matches(LowerAscii(name)) != matches ||
        upper_mask.Matches(upper) != matches) {
      Mismatch("letter case changed the answer");
    }
    bool any = false;
    for (const std::string& piece : pieces) {
      const bool piece_matches = MatchMaskPiece(piece, upper);
      any = any || piece_matches;
      if (piece.find_first_of("*?") == std::string::npos && piece_matches != (piece == upper)) {
        Mismatch("a piece without wildcards");
      }
      if (piece == "*" && !piece_matches) Mismatch("\"*\" refused a name");
      if (piece_matches && piece.size() * upper.size() <= kReferenceCells &&
          !ReferenceMatch(piece, upper)) {
        Mismatch("a match that no backtracking could make");
      }
    }
    if (any != matches) Mismatch("the mask differs from its pieces");
  }
  return 0;
}
