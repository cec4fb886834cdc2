/*
 * Keeps the characters of every name in one string, with a start and length per name, and a hash
 * index of first positions that Find brings up to date lazily. IndexNewNames hashes the names
 * added since the last Find, grows the table through Rehash when needed, and inserts each name
 * unless an equal one already holds a slot; Find then probes from the name's hash to a free slot.
 */
#include "vfs/name_list.h"

#include <stdexcept>

#include "platform/ascii_case.h"

namespace {

// The smallest power of two, at least 16, holding twice the names: 20 names go 16, 32, then 64
// slots, so at most half are used and hash & mask picks a slot.
std::size_t SlotsFor(std::size_t names) {
  std::size_t slots = 16;
  while (slots < 2 * names) slots *= 2;
  return slots;
}

// Indexing a hundred thousand names touches slots all over a table larger than the caches; asking
// for the slot of a name some places ahead lets those reads overlap.
constexpr std::size_t kPrefetchAhead = 16;

inline void Prefetch([[maybe_unused]] const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#endif
}

}  // namespace

void TNameList::Clear() {
  characters_.clear();
  spans_.clear();
  slots_.clear();
  indexed_ = 0;
  distinct_ = 0;
}

void TNameList::Reserve(std::size_t count, std::size_t characters) {
  characters_.reserve(characters_.size() + characters);
  spans_.reserve(spans_.size() + count);
}

std::size_t TNameList::Add(std::string_view name) {
  const std::size_t position = spans_.size();
  // Positions stay below UINT32_MAX, so position + 1 fits a Slot's 32-bit field.
  if (position >= UINT32_MAX) throw std::length_error("too many names");
  spans_.push_back(Span{characters_.size(), name.size()});
  characters_.append(name);
  return position;
}

void TNameList::Rehash(std::size_t slot_count) const {
  // Entries move by their stored hash, so no name is hashed again.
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

void TNameList::IndexNewNames() const {
  const std::size_t count = spans_.size();
  // Every new name is counted as distinct, an upper bound, so the table stays at most half full
  // whatever the duplicates.
  if (const std::size_t wanted = SlotsFor(distinct_ + count - indexed_); wanted > slots_.size()) {
    Rehash(wanted);
  }
  const std::size_t mask = slots_.size() - 1;
  // Hashing first, in a pass of its own, lets the insert loop prefetch the slot of a name
  // kPrefetchAhead places on.
  std::vector<std::uint32_t> hashes(count - indexed_);
  for (std::size_t position = indexed_; position < count; ++position) {
    hashes[position - indexed_] = HashIgnoringAsciiCase((*this)[position]);
  }
  // Names are indexed in order, so of equal names the first holds the slot.
  for (std::size_t position = indexed_; position < count; ++position) {
    if (position + kPrefetchAhead < count) {
      Prefetch(&slots_[hashes[position + kPrefetchAhead - indexed_] & mask]);
    }
    const std::uint32_t hash = hashes[position - indexed_];
    const std::string_view name = (*this)[position];
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.position_plus_one == 0) {
        slot = Slot{hash, static_cast<std::uint32_t>(position + 1)};
        ++distinct_;
        break;
      }
      if (slot.hash == hash && SameIgnoringAsciiCase((*this)[slot.position_plus_one - 1], name)) {
        break;  // an earlier equal name holds the slot
      }
    }
  }
  indexed_ = count;
}

std::size_t TNameList::Find(std::string_view name) const {
  if (indexed_ < spans_.size()) IndexNewNames();
  if (slots_.empty()) return npos;
  const std::uint32_t hash = HashIgnoringAsciiCase(name);
  const std::size_t mask = slots_.size() - 1;
  // The probe ends at a free slot, which exists because at most half the slots are used.
  for (std::size_t i = hash & mask; slots_[i].position_plus_one != 0; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.hash == hash && SameIgnoringAsciiCase((*this)[slot.position_plus_one - 1], name)) {
      return slot.position_plus_one - 1;
    }
  }
  return npos;
}
