// The word tests of the trigger stages, over single routed tokens ("text" or "text=stem").
#include <gtest/gtest.h>

#include <string>

#include "ner_mod/triggers.h"
#include "ner_tokens.h"

namespace lisanet {
namespace {

using testing::routed;

WordAnalysis token(std::string_view spec) { return routed(spec).front(); }

struct TokenCase {
  const char* token;  // "text" or "text=stem"
  bool expected;
};

void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.token; }

class IsTitle : public ::testing::TestWithParam<TokenCase> {};
TEST_P(IsTitle, Matches) { EXPECT_EQ(is_title(token(GetParam().token)), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Cases, IsTitle,
                         ::testing::Values(TokenCase{"الشيخ", true}, TokenCase{"شيخ", true},
                                           TokenCase{"والشيخ", true},  // "و" dropped
                                           TokenCase{"بالشيخ", false},
                                           TokenCase{"بالشيخ=شيخ", true},  // through its stem
                                           TokenCase{"الحاج", true},
                                           TokenCase{"الاستاذ", false},  // no hamza: no match
                                           TokenCase{"سيدي", true}));

class IsStreetTrigger : public ::testing::TestWithParam<TokenCase> {};
TEST_P(IsStreetTrigger, Matches) {
  EXPECT_EQ(is_street_trigger(token(GetParam().token)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, IsStreetTrigger,
                         ::testing::Values(TokenCase{"الحي", true}, TokenCase{"زنقة", true},
                                           TokenCase{"رقم", true}, TokenCase{"الرقم", true},
                                           // building words are never compared with the stem
                                           TokenCase{"برقم=رقم", false},
                                           TokenCase{"فالزنقة=زنقة", true},
                                           TokenCase{"فالزنقة", false}));

class IsFacilityTrigger : public ::testing::TestWithParam<TokenCase> {};
TEST_P(IsFacilityTrigger, Matches) {
  EXPECT_EQ(is_facility_trigger(token(GetParam().token)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, IsFacilityTrigger,
                         ::testing::Values(TokenCase{"المطار", true}, TokenCase{"للمطار", false},
                                           TokenCase{"للمطار=مطار", true},
                                           TokenCase{"المدرسة", true},  // institution
                                           // two prefixes: only the stem can match
                                           TokenCase{"والمدرسة", false},
                                           TokenCase{"والمدرسة=مدرسة", true},
                                           TokenCase{"دار", false}));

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
INSTANTIATE_TEST_SUITE_P(Cases, IsBoundaryToken,
                         ::testing::Values(WordCase{"أو", true}, WordCase{"و", true},
                                           WordCase{"وأو", false}, WordCase{"ديال", true},
                                           WordCase{"في", true}, WordCase{"«", true},
                                           WordCase{"،", true}, WordCase{"؟", true},
                                           WordCase{",x", true},  // only the first character
                                           WordCase{"x,", false}, WordCase{"12", false},
                                           WordCase{"", false}, WordCase{"الدار", false}));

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
INSTANTIATE_TEST_SUITE_P(Cases, IsOrgQualifier,
                         ::testing::Values(WordCase{"الوطني", true}, WordCase{"الوطنية", true},
                                           WordCase{"وطنية", true}, WordCase{"المركزية", true},
                                           WordCase{"إقليمي", true}, WordCase{"الإقليميين", false},
                                           WordCase{"والوطني", false},  // "و" is never removed
                                           WordCase{"ة", false}, WordCase{"", false}));

TEST(InstitutionWord, ToleratesOnePrefix) {
  EXPECT_TRUE(is_institution_word("الجامعة"));
  EXPECT_TRUE(is_institution_word("مستشفى"));
  EXPECT_FALSE(is_institution_word("مسجد"));  // a facility, not an institution
}

TEST(FollowsFacilityPreposition, LooksAtThePreviousText) {
  const std::vector<WordAnalysis> tokens = routed("لل فندق في فندق فندق");
  EXPECT_FALSE(follows_facility_preposition(tokens, 0));
  EXPECT_TRUE(follows_facility_preposition(tokens, 1));
  EXPECT_TRUE(follows_facility_preposition(tokens, 3));
  EXPECT_FALSE(follows_facility_preposition(tokens, 4));
}

TEST(StemOrText, PrefersTheMatchedStem) {
  EXPECT_EQ(stem_or_text(token("بالدار=دار")), "دار");
  EXPECT_EQ(stem_or_text(token("بالدار")), "بالدار");
}

}  // namespace
}  // namespace lisanet
