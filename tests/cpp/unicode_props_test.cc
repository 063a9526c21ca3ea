/*
 * Checks the Unicode property predicates against hand-picked code points inside and outside each
 * property, and checks a UTF-8 decode and encode round trip. Each test loops over a list and
 * prints the failing code point in hex, so one run reports every mismatch.
 */
#include "common/unicode_props.h"

#include <gtest/gtest.h>

#include "common/utf8.h"

namespace lisanet {
namespace {

// Besides the ASCII controls and space, NEL (0x85) and no-break spaces must count; zero width
// space, the byte order mark and U+180E must not.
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

// Numeric reaches past decimal digits: superscript two, one half and Roman numeral one are in,
// while the Arabic decimal separator U+066B is out.
TEST(UnicodeProps, Numeric) {
  for (char32_t c :
       {U'0', U'9', U'\u0660', U'\u0669', U'\u06F5', U'\u00B2', U'\u00BD', U'\u2160'}) {
    EXPECT_TRUE(is_numeric(c)) << std::hex << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'a', U'ب', U'\u066B', U'%'}) {
    EXPECT_FALSE(is_numeric(c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(UnicodeProps, ExtendedPictographicAndEmojiComponent) {
  // Emoji, older symbols that are pictographs, and code points reserved for future emoji.
  for (char32_t c :
       {0x00A9, 0x00AE, 0x203C, 0x2764, 0x2600, 0x1F602, 0x1F90D, 0x1F9B0, 0x1FAF8, 0x1FFFD}) {
    EXPECT_TRUE(is_extended_pictographic(c)) << std::hex << static_cast<unsigned>(c);
  }
  // The pieces of sequences are not pictographs themselves (the hair components are both).
  for (char32_t c : {0x61, 0x23, 0x31, 0x0628, 0x200D, 0xFE0F, 0x20E3, 0x1F1F2, 0x1F3FB, 0xE0067,
                     0x2123, 0x25}) {
    EXPECT_FALSE(is_extended_pictographic(c)) << std::hex << static_cast<unsigned>(c);
  }
  // Keycap bases (#, *, digits), the joiner, VS16, regional indicators, skin tones and tag
  // characters are components; VS15 (FE0E) and ZWNJ are not, and U+1F9B0 is both a component and a
  // pictograph.
  for (char32_t c : {0x23, 0x2A, 0x30, 0x39, 0x200D, 0x20E3, 0xFE0F, 0x1F1E6, 0x1F1FF, 0x1F3FB,
                     0x1F3FF, 0x1F9B0, 0xE007F}) {
    EXPECT_TRUE(is_emoji_component(c)) << std::hex << static_cast<unsigned>(c);
  }
  for (char32_t c : {0x61, 0x78, 0xFE0E, 0x200C, 0x1F602, 0x1F3FA, 0xE0080}) {
    EXPECT_FALSE(is_emoji_component(c)) << std::hex << static_cast<unsigned>(c);
  }
}

// The four code points take 1, 2, 2 and 4 bytes, so every UTF-8 sequence length is covered.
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
