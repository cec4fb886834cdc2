// TNameList: names in the order they were added, duplicates allowed, with a lookup of the first
// position of a name (without regard to ASCII letter case) whose cost does not grow with the count.
//
// The characters of all names share one block, so adding a name costs no allocation of its own.
// The lookup index is brought up to date by the first Find after names were added, in one pass
// over the new names, so a directory that is only listed never pays for it. The list is used on
// one thread only: Find updates the index although it is const.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TNameList {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  void Clear();
  // Makes room for `count` more names holding `characters` characters in all.
  void Reserve(std::size_t count, std::size_t characters);
  // Appends the name and returns its position. A name already present (without regard to case)
  // is appended too, but Find keeps answering with the first one.
  std::size_t Add(std::string_view name);
  // The position of the first name equal to `name` without regard to case, or npos.
  std::size_t Find(std::string_view name) const;

  std::size_t Count() const { return spans_.size(); }
  std::string_view operator[](std::size_t position) const {
    const Span& span = spans_[position];
    return std::string_view(characters_).substr(span.start, span.length);
  }

 private:
  struct Span {
    std::size_t start;
    std::size_t length;
  };
  // One name of the index: its hash and its position + 1; 0 marks a free slot.
  struct Slot {
    std::uint32_t hash;
    std::uint32_t position_plus_one;
  };

  void IndexNewNames() const;
  void Rehash(std::size_t slot_count) const;

  std::string characters_;
  std::vector<Span> spans_;
  // Open addressing with linear probing; the size is a power of two and at most half is used.
  mutable std::vector<Slot> slots_;
  mutable std::size_t indexed_ = 0;   // names [0, indexed_) are in the index
  mutable std::size_t distinct_ = 0;  // slots in use
};
