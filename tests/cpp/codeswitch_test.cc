/*
 * Checks how code switching reads single word records, joins tokens into language runs and turns a
 * token list into percentage shares. Each test builds `WordAnalysis` records by hand with
 * `record`, so the lexicon entries, semantic label and confidence of a word are fixed and the
 * outcome rests on `identify_token` alone. `language_spans` takes the tokens together with the
 * routing records, and those records supply the character offsets. `language_stats` sees only the
 * `lang` field of each token, which is why its cases hold nothing but language names.
 */
#include "codeswitch/codeswitch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"
#include "semantics/semantics.h"

namespace lisanet {
namespace {

using testing::CaseNameOf;

const std::vector<Entry> kDarijaEntry{{"darija", std::nullopt, 100.0, "common_descriptions"}};
const std::vector<Entry> kFrenchEntry{{"fr", "téléphone", 100.0, "technology_digital"}};
// Two readings of equal weight, French first with a Latin spelling. The expected token is Darija
// yet keeps "bâche" as its Latin word, so the language and the Latin spelling need not come from
// the same entry.
const std::vector<Entry> kFrenchThenDarija{{"fr", "bâche", 50.0, "home_household"},
                                           {"darija", std::nullopt, 50.0, "functional_grammar"}};
// "de" is not a language the stats name, and the `{"de", "fr"}` stats case shows such a token
// counted under unknown.
const std::vector<Entry> kOtherLanguage{{"de", "handy", 100.0, "technology_digital"}};

// Gives confidence 0.6 to a record with a semantic label but no entries, and 0.0 to one with
// neither. The cases show `identify_token` replacing these values: the URL token comes out at 1.0,
// the time token at 0.0 and the unknown Arabic word at 0.5.
WordAnalysis record(std::string token, std::uint64_t offset, const std::vector<Entry>* entries,
                    std::optional<std::string_view> semantic = std::nullopt,
                    double confidence = 1.0) {
  WordAnalysis r;
  r.token = std::move(token);
  r.char_offset = offset;
  if (entries != nullptr) r.entries = *entries;
  r.semantic = semantic;
  r.confidence = entries != nullptr ? confidence : (semantic ? 0.6 : 0.0);
  return r;
}

struct TokenCase {
  const char* name;
  WordAnalysis record;
  std::string_view lang;
  std::optional<std::string_view> latin;
  double confidence;
};

class IdentifyToken : public ::testing::TestWithParam<TokenCase> {};

TEST_P(IdentifyToken, LanguageLatinConfidence) {
  const TokenCase& c = GetParam();
  LangToken t = identify_token(c.record);
  EXPECT_EQ(t.lang, c.lang);
  EXPECT_EQ(t.latin, c.latin);
  // An exact comparison, since each expected confidence is either copied from the record or a
  // fixed constant.
  EXPECT_EQ(t.confidence, c.confidence);
  EXPECT_EQ(t.token, c.record.token);
}

// Labels alone decide URL, punctuation and number tokens, all at 1.0. A money token with an entry
// takes the entry's language. A Latin time token without an entry reads as Darija at 0.0, an
// unknown Arabic-script word as Darija at 0.5, and an unknown Latin word as unknown at 0.0.
INSTANTIATE_TEST_SUITE_P(
    Rules, IdentifyToken,
    ::testing::Values(
        TokenCase{"url", record("www.a.ma", 0, nullptr, kLabelUrl), "other", std::nullopt, 1.0},
        TokenCase{"punct", record(",", 0, nullptr, kLabelPunct), "punct", std::nullopt, 1.0},
        TokenCase{"cardinal", record("12", 0, nullptr, kLabelCardinal), "num", std::nullopt, 1.0},
        TokenCase{"money_no_entry", record("20", 0, nullptr, kLabelMoney), "num", std::nullopt,
                  1.0},
        TokenCase{"money_with_entry", record("درهم", 0, &kDarijaEntry, kLabelMoney), "darija",
                  std::nullopt, 1.0},
        TokenCase{"time_latin_no_entry", record("10:30", 0, nullptr, kLabelTime), "darija",
                  std::nullopt, 0.0},
        TokenCase{"arabic_unknown_word", record("زربوط", 0, nullptr), "darija", std::nullopt, 0.5},
        TokenCase{"latin_unknown_word", record("hello", 0, nullptr), "unknown", std::nullopt, 0.0},
        TokenCase{"single_entry", record("تيليفون", 0, &kFrenchEntry, std::nullopt, 0.85), "fr",
                  "téléphone", 0.85},
        TokenCase{"french_then_darija", record("باش", 0, &kFrenchThenDarija), "darija", "bâche",
                  1.0},
        TokenCase{"other_lexicon_language", record("هاندي", 0, &kOtherLanguage), "de", "handy",
                  1.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Offsets and ends count code points, not bytes. "واش" is 3 code points, so it ends at 3.
// "téléphone" starts at 4 and "a" spans 14 to 15, so the French run joins the two with one space
// and runs from 4 to 15. "ok" spans 16 to 18.
TEST(LanguageSpans, MaximalRunsWithOffsetsInCodePoints) {
  std::vector<WordAnalysis> routing{record("واش", 0, nullptr), record("téléphone", 4, nullptr),
                                    record("a", 14, nullptr), record("ok", 16, nullptr)};
  std::vector<LangToken> tokens;
  for (const char* lang : {"darija", "fr", "fr", "darija"}) {
    // Each token's index is its position in the list, and its text is the matching routing
    // record's token.
    tokens.push_back(LangToken{routing[tokens.size()].token, tokens.size(), lang, {}, 1.0});
  }
  auto spans = language_spans(tokens, routing);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].text, "واش");
  EXPECT_EQ(spans[0].end, 3u);
  EXPECT_EQ(spans[1].text, "téléphone a");
  EXPECT_EQ(spans[1].lang, "fr");
  EXPECT_EQ(spans[1].start, 4u);
  EXPECT_EQ(spans[1].end, 15u);
  EXPECT_EQ(spans[2].start, 16u);
  EXPECT_EQ(spans[2].end, 18u);
  // With no tokens there are no spans.
  EXPECT_TRUE(language_spans({}, {}).empty());
}

struct StatsCase {
  std::vector<std::string_view> langs;
  LangStats expected;
};

class LanguageStatsTest : public ::testing::TestWithParam<StatsCase> {};

// Shares are percentages rounded to two decimals and compared exactly: 1/3 gives 33.33, 2/3 gives
// 66.67, 1/7 gives 14.29 and 6/7 gives 85.71.
TEST_P(LanguageStatsTest, RoundedShares) {
  std::vector<LangToken> tokens;
  for (std::string_view lang : GetParam().langs) tokens.push_back({"w", 0, lang, {}, 1.0});
  LangStats s = language_stats(tokens);
  const LangStats& e = GetParam().expected;
  EXPECT_EQ(s.darija, e.darija);
  EXPECT_EQ(s.fr, e.fr);
  EXPECT_EQ(s.en, e.en);
  EXPECT_EQ(s.es, e.es);
  EXPECT_EQ(s.num, e.num);
  EXPECT_EQ(s.punct, e.punct);
  EXPECT_EQ(s.other, e.other);
  EXPECT_EQ(s.unknown, e.unknown);
}

// The empty list gives all zeros rather than dividing by zero.
INSTANTIATE_TEST_SUITE_P(
    Counts, LanguageStatsTest,
    ::testing::Values(
        StatsCase{{}, LangStats{}},
        StatsCase{{"darija", "fr", "punct"}, LangStats{33.33, 33.33, 0, 0, 0, 33.33, 0, 0}},
        StatsCase{{"darija", "darija", "fr"}, LangStats{66.67, 33.33, 0, 0, 0, 0, 0, 0}},
        StatsCase{{"en", "es", "es", "es", "es", "es"}, LangStats{0, 0, 16.67, 83.33, 0, 0, 0, 0}},
        StatsCase{{"num", "other", "other", "other", "other", "other", "other"},
                  LangStats{0, 0, 0, 0, 14.29, 0, 85.71, 0}},
        StatsCase{{"darija", "unknown"}, LangStats{50, 0, 0, 0, 0, 0, 0, 50}},
        StatsCase{{"de", "fr"}, LangStats{0, 50, 0, 0, 0, 0, 0, 50}}),
    CaseNameOf(&StatsCase::langs));

}  // namespace
}  // namespace lisanet
