/*
 * Checks detect_script on whole texts and is_arabic_script_char on the edges of the ranges it
 * accepts. Digits and signs alone leave the script unknown, while a single Arabic-Indic digit
 * counts as Arabic.
 */
#include "script/script.h"

#include <gtest/gtest.h>

#include <string>

#include "case_names.h"

namespace lisanet {
namespace {

using testing::CaseNameOf;

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct ScriptCase {
  std::string text;
  Script expected;
};

class DetectScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(DetectScript, Classifies) {
  EXPECT_EQ(detect_script(GetParam().text), GetParam().expected) << GetParam().text;
}

// The repeated rows fix the cut between mixed and one script: three letters of one script against
// 17 of the other still make the text mixed, but against 18 they no longer do.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectScript,
    ::testing::Values(ScriptCase{"", Script::kUnknown}, ScriptCase{"123 !?", Script::kUnknown},
                      ScriptCase{"salam", Script::kLatin}, ScriptCase{"سلام", Script::kArabic},
                      ScriptCase{"café", Script::kLatin}, ScriptCase{"\u0663", Script::kArabic},
                      ScriptCase{"salam سلام", Script::kMixed},
                      ScriptCase{repeat("ب", 17) + "abc", Script::kMixed},
                      ScriptCase{repeat("ب", 18) + "abc", Script::kArabic},
                      ScriptCase{repeat("ب", 3) + repeat("a", 17), Script::kMixed},
                      ScriptCase{repeat("ب", 3) + repeat("a", 18), Script::kLatin}),
    CaseNameOf(&ScriptCase::text));

// Each accepted value is the first or last code point of a range, and each rejected one lies just
// outside a range.
TEST(ArabicScriptChar, BlockEdges) {
  for (char32_t c :
       {0x0600, 0x06FF, 0x0750, 0x077F, 0x08A0, 0x08FF, 0xFB50, 0xFDFF, 0xFE70, 0xFEFF}) {
    EXPECT_TRUE(is_arabic_script_char(c)) << std::hex << static_cast<unsigned>(c);
  }
  for (char32_t c :
       {0x05FF, 0x0700, 0x074F, 0x0780, 0x089F, 0x0900, 0xFB4F, 0xFE00, 0xFE6F, 0xFF00}) {
    EXPECT_FALSE(is_arabic_script_char(c)) << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace lisanet
