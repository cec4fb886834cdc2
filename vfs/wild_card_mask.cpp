/*
 * Matches file names against a ";"-separated list of wildcard pieces, ignoring ASCII letter case.
 * SetMask stores the upper-cased pieces from SplitMask; Matches upper-cases the name and tries
 * each piece in order with MatchMaskPiece, which walks the piece token by token through
 * NextMaskToken while advancing a single position in the name.
 */
#include "vfs/wild_card_mask.h"

#include <algorithm>

#include "platform/ascii_case.h"

void TWildCardMask::SetMask(std::string_view mask) {
  pieces_ = SplitMask(mask);
}

bool TWildCardMask::Matches(std::string_view name) const {
  const std::string upper = UpperAscii(name);
  for (const std::string& piece : pieces_) {
    if (MatchMaskPiece(piece, upper)) return true;
  }
  return false;
}

std::vector<std::string> SplitMask(std::string_view mask) {
  std::vector<std::string> pieces;
  // An empty mask still yields one empty piece, so it accepts the empty name.
  if (mask.empty()) {
    pieces.emplace_back();
    return pieces;
  }
  std::size_t start = 0;
  while (start < mask.size()) {
    const std::size_t end = std::min(mask.find(';', start), mask.size());
    pieces.push_back(UpperAscii(mask.substr(start, end - start)));
    // After a trailing ";" start equals the size, so the loop ends without adding an empty piece.
    start = end + 1;  // over the ";", or past the end
  }
  return pieces;
}

std::string_view NextMaskToken(std::string_view piece, std::size_t& position) {
  if (position >= piece.size()) return {};
  const std::size_t start = position;
  if (piece[start] == '*' || piece[start] == '?') {
    ++position;
  } else {
    position = std::min(piece.find_first_of("*?", start), piece.size());
  }
  return piece.substr(start, position - start);
}

bool MatchMaskPiece(std::string_view piece, std::string_view name) {
  std::size_t at = 0;  // in the piece
  std::size_t in = 0;  // in the name
  while (at < piece.size()) {
    const std::string_view token = NextMaskToken(piece, at);
    if (token == "*") {
      std::size_t after = at;
      const std::string_view next = NextMaskToken(piece, after);
      // With "*?" on "ab", the "*" is dropped and "?" takes "a", so in ends at 1, not 2, and the
      // match fails.
      if (next == "*" || next == "?") continue;  // the "*" counts for nothing
      if (next.empty()) {
        in = name.size();
        continue;
      }
      // This takes the first occurrence with no backtracking: "*.mat" on "a.mat.mat" finds ".mat"
      // at 1, leaving in at 5 of 9.
      const std::size_t found = name.find(next, in);
      if (found == std::string_view::npos) return false;
      at = after;
      in = found + next.size();
    } else if (token == "?") {
      if (in < name.size()) ++in;
    } else {
      // substr clamps at the end, so a name shorter than the run compares unequal.
      if (name.substr(in, token.size()) != token) return false;
      in += token.size();
    }
  }
  return in == name.size();
}
