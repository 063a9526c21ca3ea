/*
 * Answers Unicode property questions about single code points and trims white space from byte
 * strings. Each predicate settles a low range with direct comparisons and otherwise
 * binary-searches a sorted table of inclusive ranges from the included data. trim_white_space
 * decodes with next_code_point, so it works on any bytes.
 */
#include "common/unicode_props.h"

#include <algorithm>
#include <iterator>

#include "common/utf8.h"

namespace lisanet {
namespace {

struct CodePointRange {
  char32_t lo;
  char32_t hi;
};

#include "common/unicode_props_data.inc"

template <std::size_t N>
bool in_ranges(const CodePointRange (&ranges)[N], char32_t c) {
  // The search needs the table sorted by lo. upper_bound finds the first range starting above c,
  // so only the range before it can hold c. Example: ranges [5,9] and [20,30] with c = 7 give
  // [20,30]; its predecessor [5,9] holds 7. With c = 3 the search gives the first range, so the
  // result is false.
  const auto* it = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                    [](char32_t v, const CodePointRange& r) { return v < r.lo; });
  return it != std::begin(ranges) && c <= std::prev(it)->hi;
}

}  // namespace

bool is_white_space(char32_t c) {
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
  return in_ranges(kWhiteSpace, c);
}

bool is_alphabetic(char32_t c) {
  if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  return in_ranges(kAlphabetic, c);
}

bool is_numeric(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  return in_ranges(kNumeric, c);
}

bool is_extended_pictographic(char32_t c) {
  if (c < 0x2000) return c == 0xA9 || c == 0xAE;  // most text is answered without a search
  return in_ranges(kExtendedPictographic, c);
}

bool is_emoji_component(char32_t c) {
  if (c < 0x80) return c == '#' || c == '*' || (c >= '0' && c <= '9');
  // Code points from 0x80 up to U+200D answer false without a search.
  return c >= 0x200D && in_ranges(kEmojiComponent, c);
}

std::string_view trim_white_space(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    std::size_t next = begin;
    if (!is_white_space(next_code_point(s, next))) break;
    begin = next;
  }
  std::size_t end = s.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    std::size_t next = start;
    // The unit must end exactly at `end`: stray continuation bytes are not part of a space.
    if (!is_white_space(next_code_point(s, next)) || next != end) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

}  // namespace lisanet
