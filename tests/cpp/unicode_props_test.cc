#include "common/unicode_props.h"

#include <gtest/gtest.h>

#include "common/utf8.h"

namespace lisanet {
namespace {

TEST(UnicodeProps, WhiteSpace) {
  for (char32_t c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028,
                     0x2029, 0x202F, 0x205F, 0x3000}) {
    EXPECT_TRUE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
  }
  for (char32_t c : {0x08, 0x0E, 0x1F, 0x41, 0x200B, 0xFEFF, 0x180E}) {
    EXPECT_FALSE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(UnicodeProps, Alphabetic) {
  // Letters of several scripts, and the Arabic harakat, which are Alphabetic.
  for (char32_t c : {U'a', U'Z', U'é', U'ب', U'ڭ', U'ж', U'中', U'\u064B', U'\u0652', U'\u00AA'}) {
    EXPECT_TRUE(is_alphabetic(c)) << std::hex << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'1', U'_', U'\u0660', U'\u060C', U'\u061F', U'😀', U' '}) {
    EXPECT_FALSE(is_alphabetic(c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(UnicodeProps, Numeric) {
  for (char32_t c :
       {U'0', U'9', U'\u0660', U'\u0669', U'\u06F5', U'\u00B2', U'\u00BD', U'\u2160'}) {
    EXPECT_TRUE(is_numeric(c)) << std::hex << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'a', U'ب', U'\u066B', U'%'}) {
    EXPECT_FALSE(is_numeric(c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(Utf8, RoundTripAndCounts) {
  const std::string text = "a\u00e9\u0628\U0001F600";
  EXPECT_EQ(code_point_count(text), 4u);
  std::u32string cps = decode_utf8(text);
  ASSERT_EQ(cps, (std::u32string{U'a', U'\u00e9', U'\u0628', U'\U0001F600'}));
  std::string back;
  for (char32_t c : cps) append_utf8(back, c);
  EXPECT_EQ(back, text);
}

}  // namespace
}  // namespace lisanet
