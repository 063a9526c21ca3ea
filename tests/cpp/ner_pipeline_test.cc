// The recognition run after routing: seeding, seed merge, the stages in order, entity assembly and
// token tags, on hand-made routed tokens (see ner_tokens.h).
#include <gtest/gtest.h>

#include "case_names.h"
#include "ner_tokens.h"

namespace lisanet {
namespace {

using testing::CaseName;
using testing::dump;
using testing::routed;

NerOutput run(std::string_view tokens_text, bool disable_triggers = false) {
  NerOptions options;
  options.disable_ner_triggers = disable_triggers;
  return recognize_routed(routed(tokens_text), options, shipped_knowledge(), Profile::kReference);
}

struct PipelineCase {
  const char* tokens;
  const char* entities;
};
void PrintTo(const PipelineCase& c, std::ostream* os) { *os << '"' << c.tokens << '"'; }

class Pipeline : public ::testing::TestWithParam<PipelineCase> {};
TEST_P(Pipeline, Entities) { EXPECT_EQ(dump(run(GetParam().tokens)), GetParam().entities); }
INSTANTIATE_TEST_SUITE_P(
    Cases, Pipeline,
    ::testing::Values(
        PipelineCase{"", ""}, PipelineCase{"،#PUNCT", ""},
        // adjacent equal seeds are one entity; different seeds are two
        PipelineCase{"غدا#DATE الصباح#DATE", "DATE(غدا الصباح)0.95"},
        PipelineCase{"غدا#DATE 10:30#TIME", "DATE(غدا)0.95 | TIME(10:30)0.95"},
        PipelineCase{"100#MONEY ،#PUNCT 200#MONEY", "MONEY(100)0.95 | MONEY(200)0.95"},
        // the street stage runs before the name stage
        PipelineCase{"شارع محمد", "LOC(شارع محمد)0.85"},
        // the title stage runs before the place stage
        PipelineCase{"سيدي سليمان", "PERSON(سيدي سليمان)0.9"},
        PipelineCase{"زنقة#ADDRESS 12#CARDINAL", "LOC(زنقة 12)0.85"},
        PipelineCase{"زنقة#ADDRESS", ""}, PipelineCase{"الحاج 3#CARDINAL", "PERSON(الحاج 3)0.9"},
        // a title without a name leaves the name to the gazetteer stage
        PipelineCase{"سيدي ف فاس مع محمد", "LOC(فاس)0.7 | PERSON(محمد)0.7"},
        PipelineCase{
            "محمد و أحمد ف الدار البيضاء المغربي",
            "PERSON(محمد)0.7 | PERSON(أحمد)0.7 | LOC(الدار البيضاء)0.7 | MISC(المغربي)0.8"},
        PipelineCase{"المدرسة الوطنية ف الرباط", "ORG(المدرسة الوطنية)0.85 | LOC(الرباط)0.7"},
        PipelineCase{"عرس خديجة", "EVENT(عرس خديجة)0.85"},
        PipelineCase{"وزارة التعليم ف فاس", "ORG(وزارة التعليم)0.85 | LOC(فاس)0.7"}),
    CaseName());

TEST(Pipeline, DisabledTriggersLeaveOnlySeeds) {
  EXPECT_EQ(dump(run("سيدي محمد زنقة#ADDRESS 12#CARDINAL فاس", true)),
            "ADDRESS(زنقة)0.95 | CARDINAL(12)0.95");
  EXPECT_EQ(dump(run("سيدي محمد ف فاس", true)), "");
}

TEST(Pipeline, EntityFields) {
  // Offsets come from the tokens, the text always joins with one space.
  std::vector<WordAnalysis> tokens = routed("قال سيدي محمد بن علي .#PUNCT");
  tokens[2].char_offset = 9;   // two spaces before "محمد"
  tokens[3].char_offset = 13;  // no space before "بن"
  tokens[4].char_offset = 16;
  tokens[5].char_offset = 19;
  const NerOutput out =
      recognize_routed(std::move(tokens), NerOptions{}, shipped_knowledge(), Profile::kReference);
  ASSERT_EQ(out.entities.size(), 1u);
  const NerEntity& e = out.entities[0];
  EXPECT_EQ(e.text, "سيدي محمد بن علي");
  EXPECT_EQ(e.entity_type, "PERSON");
  EXPECT_EQ(e.token_indices, (std::vector<std::uint64_t>{1, 2, 3, 4}));
  EXPECT_EQ(e.start, 4u);
  EXPECT_EQ(e.end, 19u);                // "علي" is three code points
  EXPECT_DOUBLE_EQ(e.confidence, 0.9);  // the title's, the largest of 0.9 and 0.8
}

TEST(Pipeline, TokenTags) {
  std::vector<WordAnalysis> tokens = routed("شفت محمد ف 2020#DATE .#PUNCT");
  for (WordAnalysis& t : tokens) t.index += 10;  // tags report the router's index
  const NerOutput out =
      recognize_routed(std::move(tokens), NerOptions{}, shipped_knowledge(), Profile::kReference);
  ASSERT_EQ(out.tokens.size(), 5u);
  const char* expected_tags[] = {nullptr, "PERSON", nullptr, "DATE", nullptr};
  const char* expected_texts[] = {"شفت", "محمد", "ف", "2020", "."};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(out.tokens[i].token, expected_texts[i]);
    EXPECT_EQ(out.tokens[i].index, i + 10);
    if (expected_tags[i]) {
      EXPECT_EQ(out.tokens[i].ner_tag, expected_tags[i]);
    } else {
      EXPECT_FALSE(out.tokens[i].ner_tag.has_value());
    }
  }
}

TEST(Pipeline, SeedsAreStaticLabelsNotTheTokensOwn) {
  // The slot must not point into the routed token's storage, which the result outlives.
  static const std::string kDynamic = "DATE";
  std::vector<WordAnalysis> tokens = routed("غدا");
  tokens[0].semantic = std::string_view(kDynamic);
  const NerOutput out =
      recognize_routed(std::move(tokens), NerOptions{}, shipped_knowledge(), Profile::kReference);
  ASSERT_EQ(out.entities.size(), 1u);
  EXPECT_NE(out.entities[0].entity_type.data(), kDynamic.data());
  EXPECT_EQ(out.entities[0].entity_type, "DATE");
}

TEST(Pipeline, PunctAndUnknownLabelsAreNotSeeds) {
  std::vector<WordAnalysis> tokens = routed("x y");
  tokens[0].semantic = kLabelPunct;
  tokens[1].semantic = "date";  // labels compare case-sensitively
  EXPECT_EQ(dump(recognize_routed(std::move(tokens), NerOptions{}, shipped_knowledge(),
                                  Profile::kReference)),
            "");
}

struct FilterCase {
  std::vector<std::string> labels;
  const char* entities;
  const char* tags;  // one letter per token: its tag's first letter, or '-'
};
void PrintTo(const FilterCase& c, std::ostream* os) {
  for (const std::string& l : c.labels) *os << l << ' ';
}

class LabelFilter : public ::testing::TestWithParam<FilterCase> {};
TEST_P(LabelFilter, KeepsWholeEntitiesAndClearsOtherTags) {
  NerOutput out = run("سيدي محمد ف فاس غدا#DATE");
  keep_labels(out, GetParam().labels);
  EXPECT_EQ(dump(out), GetParam().entities);
  std::string tags;
  for (const NerTokenTag& t : out.tokens) tags += t.ner_tag ? t.ner_tag->front() : '-';
  EXPECT_EQ(tags, GetParam().tags);
}
INSTANTIATE_TEST_SUITE_P(Cases, LabelFilter,
                         ::testing::Values(FilterCase{{}, "", "-----"},
                                           FilterCase{{"PERSON"}, "PERSON(سيدي محمد)0.9", "PP---"},
                                           FilterCase{{"person", "Date", "LOC "}, "", "-----"},
                                           FilterCase{{"LOC", "DATE", "LOC", "NOPE"},
                                                      "LOC(فاس)0.7 | DATE(غدا)0.95",
                                                      "---LD"},
                                           FilterCase{{"PUNCT", "ORG", ""}, "", "-----"}),
                         CaseName());

}  // namespace
}  // namespace lisanet
