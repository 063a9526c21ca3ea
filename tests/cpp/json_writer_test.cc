// The JSON writer against the bytes orjson writes for the same Python values (the figures were
// taken from orjson.dumps; the Python identity tests compare whole records over real text).
#include "engine/json_writer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace lisanet::json {
namespace {

using engine::OutBuffer;

struct FloatCase {
  double value;
  const char* orjson;  // orjson.dumps(value)
  const char* repr;    // repr(value)
};

class FloatFormat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatFormat, AsOrjsonAndAsPythonRepr) {
  const FloatCase& c = GetParam();
  OutBuffer out;
  append_float(out, c.value);
  EXPECT_EQ(out.view(), c.orjson) << c.repr;
  out.clear();
  append_python_float(out, c.value);
  EXPECT_EQ(out.view(), c.repr);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, FloatFormat,
    ::testing::Values(
        // The values results hold: confidences, probabilities, rounded shares.
        FloatCase{1.0, "1.0", "1.0"}, FloatCase{0.95, "0.95", "0.95"},
        FloatCase{0.7, "0.7", "0.7"}, FloatCase{73.42, "73.42", "73.42"},
        FloatCase{100.0, "100.0", "100.0"}, FloatCase{0.0, "0.0", "0.0"},
        FloatCase{-0.0, "-0.0", "-0.0"}, FloatCase{33.33, "33.33", "33.33"},
        // Where plain notation ends: orjson keeps 1e-5 plain, Python from 1e-4 down does not.
        FloatCase{0.0001, "0.0001", "0.0001"}, FloatCase{1e-5, "0.00001", "1e-05"},
        FloatCase{1.5e-5, "0.000015", "1.5e-05"}, FloatCase{2.5e-6, "2.5e-6", "2.5e-06"},
        FloatCase{1e-7, "1e-7", "1e-07"},
        FloatCase{1e15, "1000000000000000.0", "1000000000000000.0"},
        FloatCase{123456789012345.67, "123456789012345.67", "123456789012345.67"},
        FloatCase{1e16, "1e+16", "1e+16"}, FloatCase{1e20, "1e+20", "1e+20"},
        FloatCase{1.2345678901234568e16, "1.2345678901234568e+16", "1.2345678901234568e+16"},
        FloatCase{0.30000000000000004, "0.30000000000000004", "0.30000000000000004"},
        FloatCase{-73.42, "-73.42", "-73.42"},
        FloatCase{5e-324, "5e-324", "5e-324"},
        FloatCase{1.7976931348623157e308, "1.7976931348623157e+308", "1.7976931348623157e+308"},
        FloatCase{std::nan(""), "null", "nan"}, FloatCase{kInf, "null", "inf"},
        FloatCase{-kInf, "null", "-inf"}));

// orjson's layout of the shortest digits, built here from std::to_chars' scientific form: the
// writer's short-decimal path has to agree with it for every value.
std::string orjson_layout(double v) {
  char buffer[64];
  const char* end = std::to_chars(buffer, buffer + 64, v, std::chars_format::scientific).ptr;
  const std::string s(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = s.find('e');
  std::string digits;
  for (char c : s.substr(0, e)) {
    if (c != '.' && c != '-') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::stoi(s.substr(e + 1));
  std::string out = v < 0 ? "-" : "";
  if (exponent >= -5 && exponent < 16) {
    const int point = exponent + 1;
    if (point <= 0) return out + "0." + std::string(-point, '0') + digits;
    if (point >= static_cast<int>(digits.size())) {
      return out + digits + std::string(point - digits.size(), '0') + ".0";
    }
    return out + digits.substr(0, point) + "." + digits.substr(point);
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  return out + "e" + (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
}

TEST(FloatFormat, ShortDecimalsAndTheirNeighboursAsTheShortestDigits) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::int64_t> units(0, 9'999'999'999'999);
  std::uniform_int_distribution<int> places(0, 6);
  for (int i = 0; i < 200'000; ++i) {
    // Decimals of up to six places, the doubles just beside them, and values near 10^9.
    double v =
        static_cast<double>(units(random) % 100'000'000'000) / std::pow(10.0, places(random));
    if (i % 3 == 1) v = std::nextafter(v, 2e9);
    if (i % 7 == 2) v = 1e9 - v / 1e6;
    if (i % 5 == 3) v = -v;
    if (v == 0.0) continue;
    OutBuffer out;
    append_float(out, v);
    ASSERT_EQ(out.view(), orjson_layout(v)) << v;
  }
}

struct StringCase {
  std::string text;
  std::string json;
};

class StringFormat : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringFormat, EscapesAsOrjson) {
  OutBuffer out;
  out += "x";  // appends, never replaces
  append_string(out, GetParam().text);
  EXPECT_EQ(out.view(), "x" + GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StringFormat,
    ::testing::Values(
        StringCase{"", "\"\""}, StringCase{"wach", "\"wach\""},
        StringCase{"\"\\/", "\"\\\"\\\\/\""},
        StringCase{"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        StringCase{std::string("\0\x01\x1f", 3), "\"\\u0000\\u0001\\u001f\""},
        // DEL, the line separators and every other character stay raw UTF-8.
        StringCase{"\x7f \xe2\x80\xa8 \xe2\x80\xa9", "\"\x7f \xe2\x80\xa8 \xe2\x80\xa9\""},
        StringCase{"واش 😂", "\"واش 😂\""},
        StringCase{"a\nb\"c", "\"a\\nb\\\"c\""}));

TEST(Count, Decimal) {
  OutBuffer out;
  append_count(out, 0);
  out += ' ';
  append_count(out, 42);
  out += ' ';
  append_count(out, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(out.view(), "0 42 18446744073709551615");
}

}  // namespace
}  // namespace lisanet::json
