// TWildCardMask: matches file names against a list of wildcard patterns such as
// "*.cmp;*.gob;*.goo", without regard to ASCII letter case.
//
// A "*" binds to the first occurrence of the run of characters that follows it; there is no
// backtracking, so "*.mat" does not match "a.mat.mat". A "?" takes one character when one is left
// and nothing at the end of the name, so "AB?" matches "AB" as well as "ABC". Pieces and runs have
// no length limit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TWildCardMask {
 public:
  // Replaces the pieces with SplitMask of the text.
  void SetMask(std::string_view mask);
  // Whether any piece, tried in order, accepts the name.
  bool Matches(std::string_view name) const;

  const std::vector<std::string>& Pieces() const { return pieces_; }

 private:
  std::vector<std::string> pieces_;
};

// The pieces of a mask text, separated by ";", upper-cased, in the order written. The empty text
// gives one empty piece; a ";" at the end adds no piece, one at the start or two in a row add an
// empty piece.
std::vector<std::string> SplitMask(std::string_view mask);

// The token of `piece` at `position`, which moves past it: "*" or "?" alone, else the run of other
// characters up to the next wildcard; empty at the end of the piece.
std::string_view NextMaskToken(std::string_view piece, std::size_t& position);

// Whether the piece accepts the name; both must already be upper-cased.
bool MatchMaskPiece(std::string_view piece, std::string_view name);
