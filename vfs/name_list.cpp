#include "vfs/name_list.h"

#include <stdexcept>

#include "vfs/ascii_case.h"

namespace {

// The case-folded FNV-1a hash, its bits mixed so that the low ones, which pick the slot, depend
// on every character (names of one folder differ only in a few).
std::uint32_t SlotHash(std::string_view name) {
  std::uint32_t h = HashIgnoringAsciiCase(name);
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

std::size_t SlotsFor(std::size_t names) {
  std::size_t slots = 16;
  while (slots < 2 * names) slots *= 2;
  return slots;
}

}  // namespace

void TNameList::Clear() {
  characters_.clear();
  spans_.clear();
  slots_.clear();
  indexed_ = 0;
}

void TNameList::Reserve(std::size_t count, std::size_t characters) {
  characters_.reserve(characters_.size() + characters);
  spans_.reserve(spans_.size() + count);
  const std::size_t wanted = SlotsFor(indexed_ + count);
  if (wanted > slots_.size()) Rehash(wanted);
}

void TNameList::Rehash(std::size_t slot_count) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slot_count, Slot{0, 0});
  const std::size_t mask = slot_count - 1;
  for (const Slot& slot : old) {
    if (slot.position_plus_one == 0) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].position_plus_one != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

std::size_t TNameList::Add(std::string_view name) {
  const std::size_t position = spans_.size();
  if (position >= UINT32_MAX) throw std::length_error("too many names");
  spans_.push_back(Span{characters_.size(), name.size()});
  characters_.append(name);

  if (2 * (indexed_ + 1) > slots_.size()) Rehash(SlotsFor(indexed_ + 1));
  const std::uint32_t hash = SlotHash(name);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.position_plus_one == 0) {
      slot = Slot{hash, static_cast<std::uint32_t>(position + 1)};
      ++indexed_;
      break;
    }
    if (slot.hash == hash && SameIgnoringAsciiCase((*this)[slot.position_plus_one - 1], name))
      break;
  }
  return position;
}

std::size_t TNameList::Find(std::string_view name) const {
  if (slots_.empty()) return npos;
  const std::uint32_t hash = SlotHash(name);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask; slots_[i].position_plus_one != 0; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.hash == hash && SameIgnoringAsciiCase((*this)[slot.position_plus_one - 1], name)) {
      return slot.position_plus_one - 1;
    }
  }
  return npos;
}
