#include "script/normalize_arabic.h"

#include <gtest/gtest.h>

#include <string>

#include "oracles.h"

namespace lisanet {
namespace {

// The converter appends each word to the text built so far: the trim must touch only the new
// word, never the spaces already written before it.
std::string append(std::string out, std::u32string_view code_points) {
  CollapseWriter writer(out);
  for (char32_t c : code_points) writer.push(c);
  writer.finish();
  return out;
}

TEST(CollapseWriter, TrimsOnlyWhatItAppends) {
  EXPECT_EQ(append("قبل ", U"  \u0633\u0633\u0644\u0627\u0645 \t"), "قبل سلام");
  EXPECT_EQ(append("x ", U" \u00a0 \u3000"), "x ");
  EXPECT_EQ(append(" ", U"\u2028b\u00a0b\u2029"), " b\u00a0b");
}

TEST(CollapseAndTrim, KeepsMarksAndCollapsesAroundThem) {
  // Unlike normalize_arabic, no mapping step: the shadda stays and keeps the letters apart.
  EXPECT_EQ(collapse_and_trim(U"\u0628\u0651\u0628\u0628"), "\u0628\u0651\u0628");
  EXPECT_EQ(collapse_and_trim(U"\u0623\u0623"), "\u0623");
  EXPECT_EQ(collapse_and_trim(U""), "");
}

struct RunCase {
  const char* text;
  const char* chat;
  const char* reference;
};

class LetterRuns : public testing::TestWithParam<RunCase> {};

// The chat profile keeps a letter written twice and collapses three or more to one; the reference
// collapses every run.
TEST_P(LetterRuns, ChatKeepsDoubledLetters) {
  const RunCase& c = GetParam();
  EXPECT_EQ(normalize_arabic(c.text, Profile::kChat), c.chat) << c.text;
  EXPECT_EQ(normalize_arabic(c.text, Profile::kReference), c.reference) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LetterRuns,
    testing::Values(RunCase{"الله المملكة", "الله المملكة", "اله الملكة"},
                    RunCase{"بزااااف بززاف", "بزاف بززاف", "بزاف بزاف"},
                    RunCase{"ههههه هه", "ه هه", "ه ه"},
                    // The run is counted after mapping and removal: the marks and the tatweel
                    // between two letters no longer part them, the alef forms become one letter.
                    RunCase{"اللّه بزاـــاف أاا", "الله بزااف ا", "اله بزاف ا"},
                    // A run at the end of the text, and runs that are no letters: as the reference.
                    RunCase{"يا ربي  ؟؟؟ ،، ۱۱ كللل", "يا ربي ؟ ، ۱ كل", "يا ربي ؟ ، ۱ كل"},
                    RunCase{"ممممم\u00a0", "م", "م"}, RunCase{"", "", ""}));

// A doubled letter given back after the writer's buffer filled up lands in the right place.
TEST(LetterRuns, LongTextsKeepEveryDouble) {
  std::string text;
  std::string expected;
  for (int i = 0; i < 100; ++i) {
    text += "الله بزااف ";
    expected += "الله بزااف ";
  }
  expected.pop_back();
  EXPECT_EQ(normalize_arabic(text, Profile::kChat), expected);
}

TEST(IsCollapsible, RangeEdges) {
  EXPECT_TRUE(is_collapsible(0x0600));
  EXPECT_TRUE(is_collapsible(0x064A));
  EXPECT_FALSE(is_collapsible(0x064B));
  EXPECT_FALSE(is_collapsible(0x065F));
  EXPECT_FALSE(is_collapsible(0x0669));
  EXPECT_TRUE(is_collapsible(0x066A));
  EXPECT_FALSE(is_collapsible(0x0670));
  EXPECT_TRUE(is_collapsible(0x06F1));
  EXPECT_TRUE(is_collapsible(0xFEFC));
  EXPECT_FALSE(is_collapsible(U'a'));
}

}  // namespace
}  // namespace lisanet
