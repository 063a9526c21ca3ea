// Names for the cases of value-parameterised suites. GoogleTest takes only [A-Za-z0-9_] in a name,
// and without a name of our own CTest names each case after the printed parameter, which its JSON
// round trip turns into mojibake for anything beyond ASCII. A case is named "<index>_<spelling>":
// the index keeps names unique, the ASCII spelling of its text tells the case at a glance. Arabic
// letters are spelled as chat writes them in Arabizi (ح 7, ع 3, ق 9, ش ch), any other character
// beyond ASCII as its code point (u064E) and a malformed byte as its value (xD8).
//   INSTANTIATE_TEST_SUITE_P(Cases, IsTitle, ::testing::Values(...), CaseName());
//   INSTANTIATE_TEST_SUITE_P(Cases, DetectScript, ::testing::Values(...),
//                            CaseNameOf(&ScriptCase::text));
#ifndef LISANET_TESTS_CPP_CASE_NAMES_H_
#define LISANET_TESTS_CPP_CASE_NAMES_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "common/utf8.h"

namespace lisanet::testing {

// The Arabizi letters of U+0621 to U+064A; "" for the code points there that are no letter of
// Arabic (U+063B to U+063F, and the tatweel U+0640).
inline constexpr std::string_view kArabiziLetters[] = {
    "2", "a", "a", "2",  "i", "2", "a", "b", "a", "t",  "th", "j", "7", "kh", "d", "dh",  // ء to ذ
    "r", "z", "s", "ch", "s", "d", "t", "z", "3", "gh", "",   "",  "",  "",   "",  "",    // ر to ـ
    "f", "9", "k", "l",  "m", "n", "h", "w", "a", "y",                                    // ف to ي
};
static_assert(std::size(kArabiziLetters) == 0x064A - 0x0621 + 1);

// Letters beyond that block that Moroccan writing uses for foreign sounds: پ چ ڤ ڭ گ.
inline constexpr std::pair<char32_t, std::string_view> kMoreArabiziLetters[] = {
    {0x067E, "p"}, {0x0686, "ch"}, {0x06A4, "v"}, {0x06AD, "g"}, {0x06AF, "g"}};

inline std::string_view arabizi_letter(char32_t c) {
  if (c >= 0x0621 && c <= 0x064A) return kArabiziLetters[c - 0x0621];
  for (const auto& [letter, spelling] : kMoreArabiziLetters) {
    if (letter == c) return spelling;
  }
  return "";
}

// "3_alchykh": the index, then the text spelled in ASCII letters, digits and "_", cut at 40
// characters; "3_no_letters" when the text has nothing to spell.
inline std::string case_name(std::size_t index, std::string_view text) {
  constexpr std::size_t kLongest = 40;
  std::string spelling;
  auto separate = [&spelling] {
    if (!spelling.empty() && spelling.back() != '_') spelling += '_';
  };
  for (std::size_t i = 0; i < text.size() && spelling.size() < kLongest;) {
    const char32_t c = next_code_point(text, i);
    if (is_ascii_letter(c) || is_ascii_digit(c)) {
      spelling += static_cast<char>(c);
    } else if (c < 0x80) {
      separate();
    } else if (!arabizi_letter(c).empty()) {
      spelling += arabizi_letter(c);
    } else if (c == 0x0640) {
      // Tatweel only stretches the letter before it.
    } else {
      char hex[16];
      if (is_escaped_byte(c)) {
        std::snprintf(hex, sizeof hex, "x%02X", static_cast<unsigned>(c - escaped_byte(0)));
      } else {
        std::snprintf(hex, sizeof hex, "u%04X", static_cast<unsigned>(c));
      }
      separate();
      spelling += hex;
      spelling += '_';
    }
  }
  if (spelling.size() > kLongest) spelling.resize(kLongest);
  while (!spelling.empty() && spelling.back() == '_') spelling.pop_back();
  // A name of digits alone would be replaced by the printed parameter again.
  return std::to_string(index) + "_" + (spelling.empty() ? "no_letters" : spelling);
}

// Names each case after what PrintTo shows of it.
struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return case_name(info.index, ::testing::PrintToString(info.param));
  }
};

// Names each case after one of its fields: a text, or anything PrintTo shows.
template <class Param, class Field>
auto CaseNameOf(Field Param::* field) {
  return [field](const ::testing::TestParamInfo<Param>& info) {
    const Field& value = info.param.*field;
    if constexpr (std::is_convertible_v<const Field&, std::string_view>) {
      return case_name(info.index, value);
    } else {
      return case_name(info.index, ::testing::PrintToString(value));
    }
  };
}

}  // namespace lisanet::testing

#endif  // LISANET_TESTS_CPP_CASE_NAMES_H_
