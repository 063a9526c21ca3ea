// Gazetteer documents and look-ups: bad documents give empty sets without an error.
#include <gtest/gtest.h>

#include "ner_mod/gazetteers.h"

namespace lisanet {
namespace {

constexpr std::string_view kPersons = R"(["محمد", "عبدالله"])";
constexpr std::string_view kPlaces = R"(["فاس", "المغرب", "الدار البيضاء"])";

class BadArrayDocument : public ::testing::TestWithParam<const char*> {};

TEST_P(BadArrayDocument, GivesAnEmptySetAndLeavesTheOtherDocumentAlone) {
  const NameGazetteers bad_persons = build_name_gazetteers(GetParam(), kPlaces);
  EXPECT_TRUE(bad_persons.persons.empty());
  EXPECT_EQ(bad_persons.places.size(), 3u);
  EXPECT_FALSE(is_person_name(bad_persons, "محمد", "محمد"));

  const NameGazetteers bad_places = build_name_gazetteers(kPersons, GetParam());
  EXPECT_EQ(bad_places.persons.size(), 2u);
  EXPECT_TRUE(bad_places.places.empty());
  EXPECT_TRUE(bad_places.places_without_article.empty());
  EXPECT_TRUE(bad_places.multiword_place_heads.empty());
  EXPECT_FALSE(is_place_name(bad_places, "فاس"));
  EXPECT_FALSE(is_place_name(bad_places, "للمغرب"));
}

INSTANTIATE_TEST_SUITE_P(Documents, BadArrayDocument,
                         ::testing::Values("", "not json", R"(["فاس")", R"({"names": ["فاس"]})",
                                           R"(["فاس", 3])", R"("فاس")", "null", "\xff\xfe"));

class BadNationalityDocument : public ::testing::TestWithParam<const char*> {};

TEST_P(BadNationalityDocument, GivesThreeEmptySets) {
  const NationalityTerms terms = build_nationality_terms(GetParam());
  EXPECT_TRUE(terms.nationalities.empty());
  EXPECT_TRUE(terms.languages.empty());
  EXPECT_TRUE(terms.religions.empty());
  EXPECT_FALSE(is_misc_term(terms, "مسلم"));
}

INSTANTIATE_TEST_SUITE_P(
    Documents, BadNationalityDocument,
    ::testing::Values("", "{", R"(["مسلم"])",
                      R"({"nationalities": ["المغربي"], "languages": ["العربية"]})",
                      R"({"nationalities": ["المغربي"], "languages": [], "religions": "مسلم"})",
                      R"({"nationalities": [1], "languages": [], "religions": ["مسلم"]})"));

TEST(NationalityDocument, ExtraKeysAreIgnored) {
  const NationalityTerms terms = build_nationality_terms(
      R"({"nationalities": ["المغربي"], "languages": [], "religions": ["مسلم"], "x": 1})");
  EXPECT_EQ(terms.nationalities.size(), 1u);
  EXPECT_TRUE(terms.languages.empty());
  EXPECT_TRUE(is_misc_term(terms, "بالمغربي"));
}

TEST(EmbeddedGazetteers, HoldEveryListedEntry) {
  EXPECT_EQ(name_gazetteers().persons.size(), 50u);
  EXPECT_EQ(name_gazetteers().places.size(), 67u);
  EXPECT_EQ(nationality_terms().nationalities.size(), 30u);
  EXPECT_EQ(nationality_terms().languages.size(), 18u);
  EXPECT_EQ(nationality_terms().religions.size(), 6u);
  EXPECT_EQ(&name_gazetteers(), &name_gazetteers());  // built once
}

struct Lookup {
  const char* word;
  bool expected;
};
void PrintTo(const Lookup& c, std::ostream* os) { *os << '"' << c.word << '"'; }

class PlaceName : public ::testing::TestWithParam<Lookup> {};
TEST_P(PlaceName, Matches) { EXPECT_EQ(is_place_name(GetParam().word), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceName,
    ::testing::Values(Lookup{"فاس", true}, Lookup{"بفاس", true}, Lookup{"للمغرب", true},
                      Lookup{"المغرب", true}, Lookup{"والمغرب", true}, Lookup{"فالرباط", true},
                      Lookup{"لرباط", true},  // "ل", then the article put back
                      Lookup{"مغرب", false},  // no prefix to strip, so no article added
                      Lookup{"الدار", false}, Lookup{"الدار البيضاء", true}, Lookup{"", false}));

class PersonName : public ::testing::TestWithParam<Lookup> {};
TEST_P(PersonName, MatchesTextOrStem) {
  EXPECT_EQ(is_person_name(GetParam().word, "x"), GetParam().expected);
  EXPECT_EQ(is_person_name("x", GetParam().word), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, PersonName,
                         ::testing::Values(Lookup{"محمد", true}, Lookup{"ومحمد", true},
                                           Lookup{"لمحمد", true}, Lookup{"الطيب", true},
                                           Lookup{"والطيب", true}, Lookup{"كمحمد", false},
                                           Lookup{"امحمد", false}, Lookup{"", false}));

class MiscTerm : public ::testing::TestWithParam<Lookup> {};
TEST_P(MiscTerm, Matches) { EXPECT_EQ(is_misc_term(GetParam().word), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Cases, MiscTerm,
                         ::testing::Values(Lookup{"المغربي", true}, Lookup{"بالمغربي", true},
                                           Lookup{"مسلم", true}, Lookup{"المسلم", true},
                                           Lookup{"بالعربية", true}, Lookup{"والإسلام", true},
                                           // the article is never put back
                                           Lookup{"مغربي", false}, Lookup{"لمغربي", false},
                                           Lookup{"", false}));

}  // namespace
}  // namespace lisanet
