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
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       std::chars_format::scientific);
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
void append_digits(std::string& out, const Digits& d, bool plain, int exponent_width) {
  const std::string_view digits(d.digits, static_cast<std::size_t>(d.count));
  if (plain) {
    const int point = d.exponent + 1;  // digits before the decimal point
    if (point <= 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-point), '0');
      out += digits;
    } else if (point >= d.count) {
      out += digits;
      out.append(static_cast<std::size_t>(point - d.count), '0');
      out += ".0";
    } else {
      out += digits.substr(0, static_cast<std::size_t>(point));
      out += '.';
      out += digits.substr(static_cast<std::size_t>(point));
    }
    return;
  }
  out += digits[0];
  if (d.count > 1) {
    out += '.';
    out += digits.substr(1);
  }
  out += 'e';
  out += d.exponent < 0 ? '-' : '+';
  const unsigned magnitude = static_cast<unsigned>(d.exponent < 0 ? -d.exponent : d.exponent);
  if (magnitude < 10 && exponent_width == 2) out += '0';
  append_count(out, magnitude);
}

}  // namespace

void append_string(std::string& out, std::string_view utf8) {
  out.reserve(out.size() + utf8.size() + 2);
  out += '"';
  const char* run = utf8.data();
  const char* const end = run + utf8.size();
  for (const char* p = run; p < end; ++p) {
    const char escape = kEscapes[static_cast<unsigned char>(*p)];
    if (escape == 0) continue;
    out.append(run, static_cast<std::size_t>(p - run));
    run = p + 1;
    out += '\\';
    if (escape != 'u') {
      out += escape;
      continue;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(*p);
    const char code[5] = {'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
    out.append(code, sizeof code);
  }
  out.append(run, static_cast<std::size_t>(end - run));
  out += '"';
}

void append_count(std::string& out, std::uint64_t value) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  out.append(buffer, static_cast<std::size_t>(end - buffer));
}

void append_float(std::string& out, double value) {
  if (!std::isfinite(value)) {
    append_null(out);
    return;
  }
  if (std::signbit(value)) out += '-';
  if (value == 0.0) {
    out += "0.0";
    return;
  }
  const Digits d = shortest_digits(std::fabs(value));
  append_digits(out, d, d.exponent >= -5 && d.exponent < 16, 1);
}

void append_python_float(std::string& out, double value) {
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
  const Digits d = shortest_digits(std::fabs(value));
  append_digits(out, d, d.exponent >= -4 && d.exponent < 16, 2);
}

}  // namespace lisanet::json
