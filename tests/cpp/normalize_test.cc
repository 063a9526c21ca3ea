#include "script/normalize.h"

#include <gtest/gtest.h>

#include <string>

namespace lisanet {
namespace {

// The converter appends each word to the text built so far: the trim must touch only the new
// word, never the spaces already written before it.
TEST(AppendCollapsedAndTrimmed, TrimsOnlyWhatItAppends) {
  std::string out = "قبل ";
  append_collapsed_and_trimmed(U"  \u0633\u0633\u0644\u0627\u0645 \t", out);
  EXPECT_EQ(out, "قبل سلام");

  out = "x ";
  append_collapsed_and_trimmed(U" \u00a0 ", out);
  EXPECT_EQ(out, "x ");
}

TEST(CollapseAndTrim, KeepsMarksAndCollapsesAroundThem) {
  // Unlike normalize_arabic, no mapping step: the shadda stays and keeps the letters apart.
  EXPECT_EQ(collapse_and_trim(U"\u0628\u0651\u0628\u0628"), "\u0628\u0651\u0628");
  EXPECT_EQ(collapse_and_trim(U"\u0623\u0623"), "\u0623");
  EXPECT_EQ(collapse_and_trim(U""), "");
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
