// The JSON writer against the bytes orjson writes for the same Python values (the figures were
// taken from orjson.dumps; the Python identity tests compare whole records over real text).
#include "engine/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace lisanet::json {
namespace {

struct FloatCase {
  double value;
  const char* orjson;  // orjson.dumps(value)
  const char* repr;    // repr(value)
};

class FloatFormat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatFormat, AsOrjsonAndAsPythonRepr) {
  const FloatCase& c = GetParam();
  std::string out;
  append_float(out, c.value);
  EXPECT_EQ(out, c.orjson) << c.repr;
  out.clear();
  append_python_float(out, c.value);
  EXPECT_EQ(out, c.repr);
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

struct StringCase {
  std::string text;
  std::string json;
};

class StringFormat : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringFormat, EscapesAsOrjson) {
  std::string out = "x";  // appends, never replaces
  append_string(out, GetParam().text);
  EXPECT_EQ(out, "x" + GetParam().json);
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
  std::string out;
  append_count(out, 0);
  out += ' ';
  append_count(out, 42);
  out += ' ';
  append_count(out, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(out, "0 42 18446744073709551615");
}

}  // namespace
}  // namespace lisanet::json
