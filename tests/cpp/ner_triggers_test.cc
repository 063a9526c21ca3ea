// The word tests of the trigger stages, over single routed tokens ("text" or "text=stem").
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "case_names.h"
#include "common/utf8.h"
#include "ner_mod/triggers.h"
#include "ner_tokens.h"
#include "oracles.h"
#include "tokenizer/tokenizer.h"

namespace lisanet {
namespace {

using testing::CaseName;
using testing::routed;

// Routes the text with the test-token syntax and keeps the first record, so "بالشيخ=شيخ" gives a
// token "بالشيخ" whose stem is "شيخ". The text must hold at least one token, because front() on an
// empty vector is undefined.
WordAnalysis token(std::string_view tokens_text) { return routed(tokens_text).front(); }

struct TokenCase {
  const char* token;  // "text" or "text=stem"
  bool expected;
};

// GoogleTest finds this overload by argument-dependent lookup and shows a failing row by its token
// text.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.token; }

class IsTitle : public ::testing::TestWithParam<TokenCase> {};
TEST_P(IsTitle, Matches) { EXPECT_EQ(is_title(token(GetParam().token)), GetParam().expected); }
// "بالشيخ" carries both "ب" and "ال", more than the one prefix the text match tolerates, so only
// the row that also carries the stem matches.
INSTANTIATE_TEST_SUITE_P(Cases, IsTitle,
                         ::testing::Values(TokenCase{"الشيخ", true}, TokenCase{"شيخ", true},
                                           TokenCase{"والشيخ", true},  // "و" dropped
                                           TokenCase{"بالشيخ", false},
                                           TokenCase{"بالشيخ=شيخ", true},  // through its stem
                                           TokenCase{"الحاج", true},
                                           TokenCase{"الاستاذ", false},  // no hamza: no match
                                           TokenCase{"سيدي", true}),
                         CaseName());

class IsStreetTrigger : public ::testing::TestWithParam<TokenCase> {};
TEST_P(IsStreetTrigger, Matches) {
  EXPECT_EQ(is_street_trigger(token(GetParam().token)), GetParam().expected);
}
// The text match drops only "ال" or "و", so "فالزنقة" fails on its own and passes only through a
// stem in the street list.
INSTANTIATE_TEST_SUITE_P(Cases, IsStreetTrigger,
                         ::testing::Values(TokenCase{"الحي", true}, TokenCase{"زنقة", true},
                                           TokenCase{"رقم", true}, TokenCase{"الرقم", true},
                                           // building words are never compared with the stem
                                           TokenCase{"برقم=رقم", false},
                                           TokenCase{"فالزنقة=زنقة", true},
                                           TokenCase{"فالزنقة", false}),
                         CaseName());

class IsFacilityTrigger : public ::testing::TestWithParam<TokenCase> {};
TEST_P(IsFacilityTrigger, Matches) {
  EXPECT_EQ(is_facility_trigger(token(GetParam().token)), GetParam().expected);
}
// "للمطار" starts with "لل", which the text match never drops, so it needs its stem; "دار" matches
// no entry of the facility or institution lists under the tolerant rules.
INSTANTIATE_TEST_SUITE_P(Cases, IsFacilityTrigger,
                         ::testing::Values(TokenCase{"المطار", true}, TokenCase{"للمطار", false},
                                           TokenCase{"للمطار=مطار", true},
                                           TokenCase{"المدرسة", true},  // institution
                                           // two prefixes: only the stem can match
                                           TokenCase{"والمدرسة", false},
                                           TokenCase{"والمدرسة=مدرسة", true},
                                           TokenCase{"دار", false}),
                         CaseName());

// Org and event words follow the same rule as titles: the text with at most one "ال" or "و" in
// front, or the stem exactly. "وبنك" passes as "و" plus an entry, while "بالبنك" passes only
// through its stem.
TEST(OrgAndEventWords, TextAndStem) {
  EXPECT_TRUE(is_org_word(token("الوزارة")));
  EXPECT_TRUE(is_org_word(token("وبنك")));
  EXPECT_FALSE(is_org_word(token("بالبنك")));
  EXPECT_TRUE(is_org_word(token("بالبنك=بنك")));
  EXPECT_TRUE(is_event_word(token("العرس")));
  EXPECT_TRUE(is_event_word(token("للعرس=عرس")));
  EXPECT_FALSE(is_event_word(token("للعرس")));
}

struct WordCase {
  const char* word;
  bool expected;
};
void PrintTo(const WordCase& c, std::ostream* os) { *os << '"' << c.word << '"'; }

class IsBoundaryToken : public ::testing::TestWithParam<WordCase> {};
TEST_P(IsBoundaryToken, Matches) {
  EXPECT_EQ(is_boundary_token(GetParam().word), GetParam().expected);
}
// Besides the list words, "و" and "أو" count on their own, and so does any word whose first code
// point is punctuation, whatever follows it. "وأو" is neither, and the empty word has no first
// character.
INSTANTIATE_TEST_SUITE_P(Cases, IsBoundaryToken,
                         ::testing::Values(WordCase{"أو", true}, WordCase{"و", true},
                                           WordCase{"وأو", false}, WordCase{"ديال", true},
                                           WordCase{"في", true}, WordCase{"«", true},
                                           WordCase{"،", true}, WordCase{"؟", true},
                                           WordCase{",x", true},  // only the first character
                                           WordCase{"x,", false}, WordCase{"12", false},
                                           WordCase{"", false}, WordCase{"الدار", false}),
                         CaseName());

// A word matches if it equals an entry, if it equals an entry once a leading "ال" or "و" is
// removed, or if it equals an entry with that entry's "ال" removed. "ال" alone fails because no
// entry here is empty, and removing "ال" from "العام" leaves "عام", not "ال".
TEST(TolerantMatch, AtMostOnePrefix) {
  constexpr std::string_view kList[] = {"مطار", "العام"};
  EXPECT_TRUE(tolerant_match("مطار", kList));
  EXPECT_TRUE(tolerant_match("المطار", kList));
  EXPECT_TRUE(tolerant_match("ومطار", kList));
  EXPECT_FALSE(tolerant_match("والمطار", kList));  // "و" and "ال": two prefixes
  EXPECT_TRUE(tolerant_match("عام", kList));       // the entry's article dropped
  EXPECT_TRUE(tolerant_match("والعام", kList));    // "و" + an entry that has the article
  EXPECT_FALSE(tolerant_match("ال", kList));
  EXPECT_FALSE(tolerant_match("", kList));
}

class IsOrgQualifier : public ::testing::TestWithParam<WordCase> {};
TEST_P(IsOrgQualifier, Matches) {
  EXPECT_EQ(is_org_qualifier(GetParam().word), GetParam().expected);
}
// A qualifier may differ from a list word by a final "ة" and by "ال" at the start, in either
// direction; no other ending is removed. "ة" alone reduces to the empty word, which matches
// nothing.
INSTANTIATE_TEST_SUITE_P(Cases, IsOrgQualifier,
                         ::testing::Values(WordCase{"الوطني", true}, WordCase{"الوطنية", true},
                                           WordCase{"وطنية", true}, WordCase{"المركزية", true},
                                           WordCase{"إقليمي", true}, WordCase{"الإقليميين", false},
                                           WordCase{"والوطني", false},  // "و" is never removed
                                           WordCase{"ة", false}, WordCase{"", false}),
                         CaseName());

// As the table test below checks, this agrees with tolerant_match over the institution list alone,
// which is why a facility word fails.
TEST(InstitutionWord, ToleratesOnePrefix) {
  EXPECT_TRUE(is_institution_word("الجامعة"));
  EXPECT_TRUE(is_institution_word("مستشفى"));
  EXPECT_FALSE(is_institution_word("مسجد"));  // a facility, not an institution
}

// The tokens are "لل", "فندق", "في", "فندق" and "فندق". Tokens 1 and 3 follow "لل" and "في", token
// 4 follows a plain word, and token 0 has no token before it.
TEST(FollowsFacilityPreposition, LooksAtThePreviousText) {
  const std::vector<WordAnalysis> tokens = routed("لل فندق في فندق فندق");
  EXPECT_FALSE(follows_facility_preposition(tokens, 0));
  EXPECT_TRUE(follows_facility_preposition(tokens, 1));
  EXPECT_TRUE(follows_facility_preposition(tokens, 3));
  EXPECT_FALSE(follows_facility_preposition(tokens, 4));
}

// The stem wins whenever one is set; without one, the whole token is returned with its prefixes.
TEST(StemOrText, PrefersTheMatchedStem) {
  EXPECT_EQ(stem_or_text(token("بالدار=دار")), "دار");
  EXPECT_EQ(stem_or_text(token("بالدار")), "بالدار");
}

// The tests read their answers from one precomputed table; here they are checked against the
// definitions (tolerant_match and exact list membership) over every list word and its prefixed,
// stripped and extended forms, as text and as stem.
namespace reference {

// A list of data/trigger_words.json by its name.
TriggerList list(std::string_view name) {
  // A failure names the list, so an empty list is reported before the comparisons below use it.
  const TriggerList words = trigger_words().words(name);
  EXPECT_FALSE(words.empty()) << name;
  return words;
}

// The first code point is decoded from byte 0; the empty text is false before any decoding
// happens.
bool first_is_punct(std::string_view text) {
  std::size_t i = 0;
  return !text.empty() && is_punct_char(next_code_point(text, i));
}
bool boundary(std::string_view t) {
  return in_list(t, list("BOUNDARY_WORDS")) || t == "و" || t == "أو" || first_is_punct(t);
}
// Text and a are held to different rules: the text is matched tolerantly, while a (the stem, or
// the text when there is no stem) must be an exact entry.
bool title(std::string_view t, std::string_view a) {
  return tolerant_match(t, list("TITLE_WORDS")) || in_list(a, list("TITLE_WORDS"));
}
// The building list is tried only with the text; a is checked against the street list alone.
bool street(std::string_view t, std::string_view a) {
  return tolerant_match(t, list("STREET_WORDS")) || tolerant_match(t, list("BUILDING_WORDS")) ||
         in_list(a, list("STREET_WORDS"));
}
bool org(std::string_view t, std::string_view a) {
  return tolerant_match(t, list("ORG_WORDS")) || in_list(a, list("ORG_WORDS"));
}
bool event(std::string_view t, std::string_view a) {
  return tolerant_match(t, list("EVENT_WORDS")) || in_list(a, list("EVENT_WORDS"));
}
bool facility(std::string_view t, std::string_view a) {
  return tolerant_match(t, list("FACILITY_WORDS")) || tolerant_match(t, list("INSTITUTION_WORDS")) ||
         in_list(a, list("FACILITY_WORDS")) || in_list(a, list("INSTITUTION_WORDS"));
}
// The checks run in order: the word as it is, then without a final "ة", then that form without a
// leading "ال" (substr(4), since "ال" is four UTF-8 bytes), then that form with "ال" added. For
// "وطنية", the steps try "وطنية", "وطني" and then "الوطني".
bool qualifier(std::string_view word) {
  const TriggerList qualifiers = list("QUALIFIER_WORDS");
  if (in_list(word, qualifiers)) return true;
  std::string w(word);
  if (w.ends_with("ة")) w.resize(w.size() - std::string_view("ة").size());
  if (in_list(w, qualifiers)) return true;
  if (w.starts_with("ال") && in_list(std::string_view(w).substr(4), qualifiers)) return true;
  return in_list("ال" + w, qualifiers);
}

}  // namespace reference

// Starts from edge words: the empty word, bare prefixes, a lone "ة", punctuation at either end,
// digits and Latin letters. Then, for each word of each trigger list, it adds seven prefixed forms
// with and without a final "ة", the forms without the word's own "ال", and the word cut short by
// two bytes.
std::vector<std::string> probe_words() {
  std::vector<std::string> words = {"", "و", "أو", "ال", "ة", "«x", "x»", "12", "دار", "xyz"};
  for (const NamedWordList& list : trigger_words().lists()) {
    for (std::string_view e : list.words) {
      const std::string w(e);
      for (const char* prefix : {"", "ال", "و", "وال", "بال", "ب", "الال"}) {
        words.push_back(prefix + w);
        words.push_back(prefix + w + "ة");
      }
      if (w.starts_with("ال")) words.push_back(w.substr(4));
      if (w.starts_with("ال")) words.push_back(w.substr(4) + "ة");
      words.push_back(w.substr(0, w.size() - 2));  // last letter dropped
    }
  }
  return words;
}

// Each probe word is paired with each candidate stem, including none. With no stem, the reference
// compares the token text where it would compare the stem, which is how alt is chosen below.
TEST(TriggerTable, AgreesWithTheDefinitions) {
  const std::vector<std::string> words = probe_words();
  // Stems are compared exactly: the list words themselves, and a few that are in no list.
  std::vector<std::optional<std::string>> stems = {std::nullopt, "", "دار", "الشيخ", "ومطار"};
  for (const char* name : {"TITLE_WORDS", "STREET_WORDS", "BUILDING_WORDS", "ORG_WORDS",
                           "EVENT_WORDS", "FACILITY_WORDS", "INSTITUTION_WORDS"}) {
    for (std::string_view e : reference::list(name)) stems.push_back(std::string(e));
  }
  for (const std::string& text : words) {
    SCOPED_TRACE(text);
    // These three predicates read only the text, so they are checked once per word, outside the
    // stem loop.
    EXPECT_EQ(is_boundary_token(text), reference::boundary(text));
    EXPECT_EQ(is_org_qualifier(text), reference::qualifier(text));
    EXPECT_EQ(is_institution_word(text), tolerant_match(text, reference::list("INSTITUTION_WORDS")));
    for (const std::optional<std::string>& stem : stems) {
      WordAnalysis t;
      t.token = text;
      if (stem) t.stem = StemInfo{*stem, std::nullopt, std::nullopt, false};
      const std::string_view alt = stem ? std::string_view(*stem) : std::string_view(text);
      // ASSERT ends the test at the first disagreement; the scoped trace and the streamed alt name
      // the word and stem involved.
      ASSERT_EQ(is_title(t), reference::title(text, alt)) << alt;
      ASSERT_EQ(is_street_trigger(t), reference::street(text, alt)) << alt;
      ASSERT_EQ(is_org_word(t), reference::org(text, alt)) << alt;
      ASSERT_EQ(is_event_word(t), reference::event(text, alt)) << alt;
      ASSERT_EQ(is_facility_trigger(t), reference::facility(text, alt)) << alt;
    }
  }
}

}  // namespace
}  // namespace lisanet
