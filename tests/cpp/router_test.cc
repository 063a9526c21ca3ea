// The word router's merging rules and its four switches, over a small lexicon of its own.
#include "router/router.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "knowledge_fixture.h"

namespace lisanet {
namespace {

// Both objects are function-local statics, built on the first call and shared by every later test.
// The lexicon holds only "دار" and "درهم".
const Knowledge& small_lexicon() {
  static const LexiconFixture fixture({
      {"دار", {Entry{"darija", std::nullopt, 100, "home_household"}}},
      {"درهم", {Entry{"darija", std::nullopt, 100, "money_commerce"}}},
  });
  static const Knowledge knowledge = shipped_with(fixture.lexicon());
  return knowledge;
}

// "token:semantic:confidence" per record, e.g. "الدار:-:0.85".
std::string dump(const std::vector<WordAnalysis>& records) {
  std::string out;
  for (const WordAnalysis& r : records) {
    if (!out.empty()) out += ' ';
    char confidence[16];
    std::snprintf(confidence, sizeof confidence, "%g", r.confidence);
    out += r.token + ":" + std::string(r.semantic.value_or("-")) + ":" + confidence;
  }
  return out;
}

struct RouterCase {
  const char* name;
  const char* text;
  RouterOptions options;
  const char* expected;
};

class RouteWords : public ::testing::TestWithParam<RouterCase> {};

TEST_P(RouteWords, MergesLabelsUnderTheSwitches) {
  const RouterCase& c = GetParam();
  EXPECT_EQ(dump(route_words(small_lexicon(), Profile::kReference, c.text, c.options)), c.expected)
      << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Switches, RouteWords,
    ::testing::Values(
        // A comma stays PUNCT; a label on an unknown token raises it to 0.6; a direct hit keeps 1.
        RouterCase{"defaults",
                   "الدار, 20 درهم 2024",
                   {},
                   "الدار:-:0.85 ,:PUNCT:0 20:MONEY:0.6 درهم:MONEY:1 2024:DATE:0.6"},
        RouterCase{"no_lexicon",
                   "الدار, 20 درهم",
                   {.disable_lexicon = true},
                   "الدار:-:0 ,:PUNCT:0 20:MONEY:0.6 درهم:MONEY:0.6"},
        RouterCase{"no_morphology", "الدار دار", {.disable_morphology = true}, "الدار:-:0 دار:-:1"},
        RouterCase{"no_semantic",
                   "الدار, 20 درهم 10:30",
                   {.disable_semantic = true},
                   "الدار:-:0.85 ,:PUNCT:0 20:-:0 درهم:-:1 10:30:-:0"},
        RouterCase{"no_temporal",
                   "2024 10:30 20 درهم",
                   {.disable_temporal = true},
                   "2024:-:0 10:30:-:0 20:MONEY:0.6 درهم:MONEY:1"},
        RouterCase{"empty", "   ", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Offsets count code points, not bytes. "دار" plus two spaces puts "é" at 5, the comma split from
// it at 6, and after one more space "درهم" at 8.
TEST(RouteWords, IndexAndOffsetInCodePoints) {
  auto records = route_words(small_lexicon(), Profile::kReference, "دار  é, درهم", {});
  ASSERT_EQ(records.size(), 4u);
  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].index, i);
  EXPECT_EQ(records[1].char_offset, 5u);
  EXPECT_EQ(records[2].char_offset, 6u);
  EXPECT_EQ(records[3].char_offset, 8u);
}

}  // namespace
}  // namespace lisanet
