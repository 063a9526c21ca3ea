// UTF-8 walking and code-point helpers. Texts from Python are valid UTF-8, but the core's entry
// points take any bytes, so decoding never reads past the end of its input and never misreads a
// malformed sequence as a character: each byte that does not begin a well-formed sequence becomes
// one escaped unit of its own (the surrogate-escape convention: byte b is U+DC00 + b). Valid UTF-8
// never decodes to a surrogate, so an escaped unit is never mistaken for a character; a slice of
// the text keeps its bytes, and text that is encoded anew shows each one as U+FFFD, so that what
// the core writes is valid UTF-8 (writing the raw byte back could join it with the next byte into
// a character that was never there, once the character between them is removed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lisanet {

// Length of the UTF-8 sequence that starts with this lead byte (1 for a stray continuation byte).
// Says what the byte announces, not what follows it: only next_code_point checks the sequence.
constexpr std::size_t utf8_sequence_length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? (lead < 0xC0 ? 1 : 2) : lead < 0xF0 ? 3 : 4;
}

// The unit standing for a byte (0x80..0xFF) that does not begin a well-formed sequence.
constexpr char32_t escaped_byte(unsigned char b) { return 0xDC00 + b; }
constexpr bool is_escaped_byte(char32_t c) { return c - 0xDC80 < 0x80; }
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Bytes that the unit c took in the text it was decoded from.
constexpr std::size_t utf8_length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? (is_escaped_byte(c) ? 1 : 3) : 4;
}

// Decodes the unit at byte position i (i < s.size()) and advances i past it: a well-formed
// sequence (shortest form, no surrogate, at most U+10FFFF) gives its code point; any other byte,
// including a sequence cut short by the end of s, gives escaped_byte and advances by one.
inline char32_t next_code_point(std::string_view s, std::size_t& i) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + i;
  const std::size_t left = s.size() - i;
  const unsigned char b0 = p[0];
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  const auto continues = [p](std::size_t k) { return (p[k] & 0xC0) == 0x80; };
  if (b0 < 0xE0) {
    if (b0 >= 0xC2 && left >= 2 && continues(1)) {
      i += 2;
      return ((char32_t{b0} & 0x1F) << 6) | (p[1] & 0x3F);
    }
  } else if (b0 < 0xF0) {
    if (left >= 3 && continues(1) && continues(2)) {
      const char32_t cp = ((char32_t{b0} & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
      if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
        i += 3;
        return cp;
      }
    }
  } else if (b0 < 0xF5 && left >= 4 && continues(1) && continues(2) && continues(3)) {
    const char32_t cp = ((char32_t{b0} & 0x07) << 18) | ((p[1] & 0x3F) << 12) |
                        ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      i += 4;
      return cp;
    }
  }
  ++i;
  return escaped_byte(b0);
}

// Number of units of a text: its code points when it is valid UTF-8, and for any bytes the count
// next_code_point walks over, so that offsets and lengths agree with the tokenizer's.
inline std::size_t code_point_count(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) next_code_point(s, i);
  return n;
}

// The bytes that are not continuation bytes: code_point_count for valid UTF-8, found without
// decoding; for malformed text it may count fewer units than there are.
inline std::size_t lead_byte_count(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Writes the UTF-8 form of cp (1 to 4 bytes; an escaped byte as U+FFFD) at out and returns the end
// of what it wrote. The one encoder of the system: everything that writes UTF-8 goes through it.
// Returning the end lets a loop of calls advance its cursor by a constant in each case.
inline char* encode_utf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return out + 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return out + 2;
  }
  if (cp < 0x10000) {
    if (is_escaped_byte(cp)) cp = kReplacementCharacter;
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return out + 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return out + 4;
}

// Appends the UTF-8 form of cp to out (an escaped byte as U+FFFD).
inline void append_utf8(std::string& out, char32_t cp) {
  char bytes[4];
  out.append(bytes, static_cast<std::size_t>(encode_utf8(cp, bytes) - bytes));
}

// Decodes a whole text into units (code points and escaped bytes).
inline std::u32string decode_utf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out.push_back(next_code_point(s, i));
  return out;
}

constexpr bool is_ascii_letter(char32_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
constexpr bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// The digits of chat numbers: ASCII 0-9 and the Arabic-Indic U+0660-U+0669 (not the Extended
// Arabic-Indic U+06F0-U+06F9).
constexpr bool is_number_digit(char32_t c) {
  return is_ascii_digit(c) || (c >= 0x0660 && c <= 0x0669);
}

}  // namespace lisanet
