// Gazetteer documents and look-ups: bad documents give empty sets without an error.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "common/embedded.h"
#include "ner_mod/gazetteers.h"

namespace lisanet {
namespace {

constexpr std::string_view kPersons = R"(["محمد", "عبدالله"])";
constexpr std::string_view kPlaces = R"(["فاس", "المغرب", "الدار البيضاء"])";
constexpr std::string_view kTerms =
    R"({"nationalities": ["المغربي"], "languages": ["العربية"], "religions": ["مسلم"]})";

class BadArrayDocument : public ::testing::TestWithParam<const char*> {};

TEST_P(BadArrayDocument, GivesAnEmptySetAndLeavesTheOtherDocumentAlone) {
  const Gazetteers bad_persons = build_gazetteers(GetParam(), kPlaces, kTerms);
  EXPECT_EQ(bad_persons.person_count, 0u);
  EXPECT_EQ(bad_persons.place_count, 3u);
  EXPECT_TRUE(is_place_name(bad_persons, "للمغرب"));
  EXPECT_FALSE(is_person_name(bad_persons, "محمد", "محمد"));

  const Gazetteers bad_places = build_gazetteers(kPersons, GetParam(), kTerms);
  EXPECT_EQ(bad_places.person_count, 2u);
  EXPECT_EQ(bad_places.place_count, 0u);
  EXPECT_TRUE(is_person_name(bad_places, "ومحمد", ""));
  // Nothing derived from the place document is left: no article form, no head of a long name.
  EXPECT_EQ(bad_places.index.find("مغرب"), 0);
  EXPECT_EQ(bad_places.index.find("الدار"), 0);
  EXPECT_FALSE(is_place_name(bad_places, "فاس"));
  EXPECT_FALSE(is_place_name(bad_places, "للمغرب"));
}

INSTANTIATE_TEST_SUITE_P(Documents, BadArrayDocument,
                         ::testing::Values("", "not json", R"(["فاس")", R"({"names": ["فاس"]})",
                                           R"(["فاس", 3])", R"("فاس")", "null", "\xff\xfe"));

class BadNationalityDocument : public ::testing::TestWithParam<const char*> {};

TEST_P(BadNationalityDocument, GivesThreeEmptySets) {
  const Gazetteers terms = build_gazetteers(kPersons, kPlaces, GetParam());
  EXPECT_EQ(terms.nationality_count, 0u);
  EXPECT_EQ(terms.language_count, 0u);
  EXPECT_EQ(terms.religion_count, 0u);
  EXPECT_FALSE(is_misc_term(terms, "مسلم"));
  EXPECT_FALSE(is_misc_term(terms, "بالمغربي"));
  EXPECT_TRUE(is_place_name(terms, "بفاس"));  // the other documents are not affected
  EXPECT_TRUE(is_person_name(terms, "محمد", "محمد"));
}

INSTANTIATE_TEST_SUITE_P(
    Documents, BadNationalityDocument,
    ::testing::Values("", "{", R"(["مسلم"])",
                      R"({"nationalities": ["المغربي"], "languages": ["العربية"]})",
                      R"({"nationalities": ["المغربي"], "languages": [], "religions": "مسلم"})",
                      R"({"nationalities": [1], "languages": [], "religions": ["مسلم"]})"));

TEST(NationalityDocument, ExtraKeysAreIgnored) {
  const Gazetteers terms = build_gazetteers(
      kPersons, kPlaces,
      R"({"nationalities": ["المغربي"], "languages": [], "religions": ["مسلم"], "x": 1})");
  EXPECT_EQ(terms.nationality_count, 1u);
  EXPECT_EQ(terms.language_count, 0u);
  EXPECT_EQ(terms.religion_count, 1u);
  EXPECT_TRUE(is_misc_term(terms, "بالمغربي"));
  EXPECT_TRUE(is_misc_term(terms, "ومسلم"));
}

TEST(EmbeddedGazetteers, HoldEveryListedEntry) {
  EXPECT_EQ(gazetteers().person_count, 50u);
  EXPECT_EQ(gazetteers().place_count, 67u);
  EXPECT_EQ(gazetteers().nationality_count, 30u);
  EXPECT_EQ(gazetteers().language_count, 18u);
  EXPECT_EQ(gazetteers().religion_count, 6u);
  EXPECT_EQ(&gazetteers(), &gazetteers());  // built once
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

// The three tests share one pass over the prefixes; here each is checked against its definition,
// over the shipped entries with every prefix of the three lists put in front or taken off.
class GazetteerDefinitions : public ::testing::Test {
 protected:
  static std::set<std::string> strings(const nlohmann::json& array) {
    std::set<std::string> out;
    for (const auto& item : array) out.insert(item.get<std::string>());
    return out;
  }
  void SetUp() override {
    persons_ = strings(nlohmann::json::parse(*embedded_document("person_names.json")));
    places_ = strings(nlohmann::json::parse(*embedded_document("place_names.json")));
    const auto terms = nlohmann::json::parse(*embedded_document("nationalities.json"));
    for (const char* key : {"nationalities", "languages", "religions"}) {
      for (const std::string& t : strings(terms[key])) misc_.insert(t);
    }
  }
  template <typename Prefixes>
  static bool with_prefixes(const std::set<std::string>& set, const std::string& word,
                            const Prefixes& prefixes, bool add_article) {
    if (set.count(word)) return true;
    for (std::string_view p : prefixes) {
      if (!word.starts_with(p)) continue;
      const std::string rest = word.substr(p.size());
      if (set.count(rest) || (add_article && set.count("ال" + rest))) return true;
    }
    return false;
  }
  std::set<std::string> persons_, places_, misc_;
};

TEST_F(GazetteerDefinitions, OnePassAgreesWithEachTest) {
  std::vector<std::string> words = {"", "ال", "و", "ب", "xyz", "الدار"};
  for (const auto* set : {&persons_, &places_, &misc_}) {
    for (const std::string& entry : *set) {
      std::vector<std::string> forms = {entry};
      if (entry.starts_with("ال")) forms.push_back(entry.substr(4));
      for (const std::string& form : forms) {
        words.push_back(form);
        for (const auto& list : {std::span<const std::string_view>(PLACE_PREFIXES),
                                 std::span<const std::string_view>(MISC_PREFIXES)}) {
          for (std::string_view p : list) {
            words.push_back(std::string(p) + form);
            words.push_back("و" + std::string(p) + form);
          }
        }
      }
    }
  }
  for (const std::string& w : words) {
    SCOPED_TRACE(w);
    EXPECT_EQ(is_person_name(w, "x"), with_prefixes(persons_, w, NAME_PREFIXES, false));
    EXPECT_EQ(is_place_name(w), with_prefixes(places_, w, PLACE_PREFIXES, true));
    EXPECT_EQ(is_misc_term(w), with_prefixes(misc_, w, MISC_PREFIXES, false));
  }
}

}  // namespace
}  // namespace lisanet
