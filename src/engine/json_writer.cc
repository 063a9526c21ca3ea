#include "engine/json_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace lisanet::json {
namespace {

// What each byte becomes inside a string: 0 copied, 'u' written as \u00XX, else the letter after
// the backslash.
constexpr std::array<char, 256> kEscapes = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = 'u';
  table['\b'] = 'b';
  table['\t'] = 't';
  table['\n'] = 'n';
  table['\f'] = 'f';
  table['\r'] = 'r';
  table['"'] = '"';
  table['\\'] = '\\';
  return table;
}();

// The shortest round-trip digits of a finite, non-zero, positive double, and the decimal exponent
// of the first digit (value = d.ddd x 10^exponent).
struct Digits {
  char digits[20];
  int count = 0;
  int exponent = 0;
};

Digits shortest_digits(double value) {
  char buffer[40];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  (void)ec;  // 40 bytes hold any double in scientific form
  Digits d;
  const char* p = buffer;
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') d.digits[d.count++] = *p;
  }
  int exponent = 0;
  if (p < end) std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
  d.exponent = exponent;
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

// Writes the digits in plain notation (the point placed by the exponent, ".0" when the value is
// whole) or in scientific notation with a signed exponent of at least `exponent_width` digits.
void append_digits(OutBuffer& out, const Digits& d, bool plain, int exponent_width) {
  // At most 17 digits, 24 zeros or 5 exponent characters around them: 64 bytes hold any of them.
  char* p = out.reserve(64);
  if (plain) {
    const int point = d.exponent + 1;  // digits before the decimal point
    if (point <= 0) {
      *p++ = '0';
      *p++ = '.';
      for (int i = point; i < 0; ++i) *p++ = '0';
      std::memcpy(p, d.digits, static_cast<std::size_t>(d.count));
      p += d.count;
    } else if (point >= d.count) {
      std::memcpy(p, d.digits, static_cast<std::size_t>(d.count));
      p += d.count;
      for (int i = d.count; i < point; ++i) *p++ = '0';
      *p++ = '.';
      *p++ = '0';
    } else {
      std::memcpy(p, d.digits, static_cast<std::size_t>(point));
      p += point;
      *p++ = '.';
      std::memcpy(p, d.digits + point, static_cast<std::size_t>(d.count - point));
      p += d.count - point;
    }
    out.commit(p);
    return;
  }
  *p++ = d.digits[0];
  if (d.count > 1) {
    *p++ = '.';
    std::memcpy(p, d.digits + 1, static_cast<std::size_t>(d.count - 1));
    p += d.count - 1;
  }
  *p++ = 'e';
  *p++ = d.exponent < 0 ? '-' : '+';
  const unsigned magnitude = static_cast<unsigned>(d.exponent < 0 ? -d.exponent : d.exponent);
  if (magnitude < 10 && exponent_width == 2) *p++ = '0';
  p = std::to_chars(p, p + 8, magnitude).ptr;
  out.commit(p);
}

// The usual floats of results (confidences, probabilities, shares rounded to two decimals) are
// decimals of at most four places below 10^9. For such a value that decimal is the shortest that
// reads back to it (decimals of four places lie 10^-4 apart, far more than a double's spacing
// there, so no other decimal of as few digits reads back to it), and both formats write it in
// plain notation. Writes it and returns true, or returns false for any other value (positive,
// finite, not zero).
bool append_short_decimal(OutBuffer& out, double value) {
  if (!(value < 1e9)) return false;
  const double scaled = std::nearbyint(value * 10000.0);
  if (scaled / 10000.0 != value) return false;
  const auto units = static_cast<std::uint64_t>(scaled);
  char* p = out.reserve(24);
  p = std::to_chars(p, p + 10, units / 10000).ptr;
  *p++ = '.';
  unsigned fraction = static_cast<unsigned>(units % 10000);
  if (fraction == 0) {
    *p++ = '0';
  } else {
    char places[4];
    for (int i = 3; i >= 0; --i) {
      places[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    int kept = 4;
    while (places[kept - 1] == '0') --kept;
    std::memcpy(p, places, static_cast<std::size_t>(kept));
    p += kept;
  }
  out.commit(p);
  return true;
}

}  // namespace

void append_string(OutBuffer& out, std::string_view utf8) {
  // The worst case, every byte a \u00XX escape, is reserved once: the loop writes through a
  // pointer.
  char* p = out.reserve(utf8.size() * 6 + 2);
  *p++ = '"';
  const char* run = utf8.data();
  const char* const end = run + utf8.size();
  for (const char* s = run; s < end; ++s) {
    const char escape = kEscapes[static_cast<unsigned char>(*s)];
    if (escape == 0) continue;
    std::memcpy(p, run, static_cast<std::size_t>(s - run));
    p += s - run;
    run = s + 1;
    *p++ = '\\';
    if (escape != 'u') {
      *p++ = escape;
      continue;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(*s);
    *p++ = 'u';
    *p++ = '0';
    *p++ = '0';
    *p++ = kHex[byte >> 4];
    *p++ = kHex[byte & 0xF];
  }
  std::memcpy(p, run, static_cast<std::size_t>(end - run));
  p += end - run;
  *p++ = '"';
  out.commit(p);
}

void append_count(OutBuffer& out, std::uint64_t value) {
  char* p = out.reserve(20);
  out.commit(std::to_chars(p, p + 20, value).ptr);
}

void append_float(OutBuffer& out, double value) {
  if (!std::isfinite(value)) {
    append_null(out);
    return;
  }
  if (std::signbit(value)) out += '-';
  if (value == 0.0) {
    out += "0.0";
    return;
  }
  if (append_short_decimal(out, std::fabs(value))) return;
  const Digits d = shortest_digits(std::fabs(value));
  append_digits(out, d, d.exponent >= -5 && d.exponent < 16, 1);
}

void append_python_float(OutBuffer& out, double value) {
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  if (std::signbit(value)) out += '-';
  if (std::isinf(value)) {
    out += "inf";
    return;
  }
  if (value == 0.0) {
    out += "0.0";
    return;
  }
  if (append_short_decimal(out, std::fabs(value))) return;
  const Digits d = shortest_digits(std::fabs(value));
  append_digits(out, d, d.exponent >= -4 && d.exponent < 16, 2);
}

}  // namespace lisanet::json
