// Letter case as the file system sees it: names of entries, containers and masks compare without
// regard to case, and only the 26 ASCII letters fold. Bytes from 128 up are compared as they are,
// whatever the user's locale, so that a lookup answers the same on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

inline char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

// Upper-cases the ASCII letters among eight bytes at once; every other byte stays.
inline std::uint64_t UpperAscii8(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  const std::uint64_t low7 = bytes & ~kHigh;
  // Per byte, no carry into the next: the top bit says "at least 'a'" and "beyond 'z'".
  const std::uint64_t from_a = low7 + (0x80 - 'a') * kOnes;
  const std::uint64_t past_z = low7 + (0x80 - 'z' - 1) * kOnes;
  const std::uint64_t lower = from_a & ~past_z & ~bytes & kHigh;
  return bytes - (lower >> 2);  // 0x80 >> 2 is the 0x20 between 'a' and 'A'
}

// Loads up to eight bytes, the missing ones zero. (A copy of variable length into the word would
// stall the processor on reading it back.)
inline std::uint64_t LoadUpTo8(const char* bytes, std::size_t count) {
  std::uint64_t chunk = 0;
  if (count >= 8) {
    std::memcpy(&chunk, bytes, 8);
    return chunk;
  }
  for (std::size_t i = 0; i < count; ++i) {
    chunk |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  }
  return chunk;
}

inline bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t at = 0; at < a.size(); at += 8) {
    const std::uint64_t x = LoadUpTo8(a.data() + at, a.size() - at);
    const std::uint64_t y = LoadUpTo8(b.data() + at, b.size() - at);
    if (x != y && UpperAscii8(x) != UpperAscii8(y)) return false;
  }
  return true;
}

// A hash of the upper-cased text, eight bytes at a time: names that are equal without regard to
// ASCII case hash alike. Only for lookups inside one process; never stored.
inline std::uint32_t HashIgnoringAsciiCase(std::string_view text) {
  std::uint64_t hash = 0x9E3779B97F4A7C15u ^ text.size();
  const auto mix = [&hash](std::uint64_t chunk) {
    hash = ((hash << 5 | hash >> 59) ^ UpperAscii8(chunk)) * 0x9E3779B97F4A7C15u;
  };
  for (std::size_t at = 0; at < text.size(); at += 8) {
    mix(LoadUpTo8(text.data() + at, text.size() - at));
  }
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdu;
  hash ^= hash >> 33;
  return static_cast<std::uint32_t>(hash);
}

// Two paths of the same file by their text: letter case aside, and on Windows "/" and "\" alike,
// since both separate folders there (C:/games/Res2.gob is C:\games\res2.gob).
inline bool SamePathText(std::string_view a, std::string_view b) {
#ifdef _WIN32
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] == '/' ? '\\' : UpperAscii(a[i]);
    const char y = b[i] == '/' ? '\\' : UpperAscii(b[i]);
    if (x != y) return false;
  }
  return true;
#else
  return SameIgnoringAsciiCase(a, b);
#endif
}
