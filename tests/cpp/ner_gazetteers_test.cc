// Gazetteer look-ups: prefixes stripped over fixture sets, and the shipped sets.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "case_names.h"
#include "knowledge_fixture.h"
#include "ner_mod/gazetteers.h"

namespace lisanet {
namespace {

using testing::CaseName;

// Over fixture sets: what each bit of the index lets the three tests accept, prefixes stripped.
struct FixtureCase {
  const char* word;
  std::uint8_t hits;  // GazetteerHit bits
};
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << '"' << c.word << '"'; }

class GazetteerFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(GazetteerFixture, HitsFollowTheBits) {
  // The index maps each word to its Gazetteers bits. رباط and الدار carry only kPlaceAfterArticle
  // and kPlaceHead, and the cases below show that neither bit gives a hit on its own.
  const TableFixture<std::uint8_t> index({
      {"محمد", Gazetteers::kPerson},
      {"فاس", Gazetteers::kPlace},
      {"الرباط", Gazetteers::kPlace},
      {"رباط", Gazetteers::kPlaceAfterArticle},
      {"الدار", Gazetteers::kPlaceHead},
      {"مسلم", Gazetteers::kReligion},
      {"العربية", Gazetteers::kLanguage | Gazetteers::kPerson},
  });
  const Gazetteers g{index.table(), 2, 2, 0, 1, 1, 0};
  EXPECT_EQ(gazetteer_hits(g, GetParam().word), GetParam().hits);
}

// In these cases kMiscHit comes from a religion or language bit (مسلم, العربية). العربية also
// carries kPerson, so it reports both hits, and still does after و is stripped.
INSTANTIATE_TEST_SUITE_P(
    Cases, GazetteerFixture,
    ::testing::Values(FixtureCase{"محمد", kPersonHit}, FixtureCase{"ومحمد", kPersonHit},
                      FixtureCase{"كمحمد", 0},  // "ك" strips for no list
                      FixtureCase{"بفاس", kPlaceHit},
                      FixtureCase{"لرباط", kPlaceHit},   // "ل", then the article put back
                      FixtureCase{"رباط", 0},            // but never without a prefix
                      FixtureCase{"الدار", 0},           // the head of a long name is no place
                      FixtureCase{"بالمسلم", kMiscHit},  // "بال" stripped whole
                      FixtureCase{"العربية", kPersonHit | kMiscHit},
                      FixtureCase{"والعربية", kPersonHit | kMiscHit}, FixtureCase{"", 0}),
    CaseName());

// Each count must equal the number of shipped entries in its list. SetUp below checks the person
// and place counts against the index bits themselves.
TEST(ShippedGazetteers, HoldEveryListedEntry) {
  EXPECT_EQ(gazetteers().person_count, 50u);
  EXPECT_EQ(gazetteers().place_count, 67u);
  EXPECT_EQ(gazetteers().nationality_count, 30u);
  EXPECT_EQ(gazetteers().language_count, 18u);
  EXPECT_EQ(gazetteers().religion_count, 6u);
  EXPECT_EQ(&gazetteers(), &gazetteers());  // constant data: one object
}

struct Lookup {
  const char* word;
  bool expected;
};
void PrintTo(const Lookup& c, std::ostream* os) { *os << '"' << c.word << '"'; }

class PlaceName : public ::testing::TestWithParam<Lookup> {};
TEST_P(PlaceName, Matches) { EXPECT_EQ(is_place_name(GetParam().word), GetParam().expected); }
// فالرباط strips ف and finds الرباط directly. الدار alone is not a place, but the two-word الدار
// البيضاء is.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceName,
    ::testing::Values(Lookup{"فاس", true}, Lookup{"بفاس", true}, Lookup{"للمغرب", true},
                      Lookup{"المغرب", true}, Lookup{"والمغرب", true}, Lookup{"فالرباط", true},
                      Lookup{"لرباط", true},  // "ل", then the article put back
                      Lookup{"مغرب", false},  // no prefix to strip, so no article added
                      Lookup{"الدار", false}, Lookup{"الدار البيضاء", true}, Lookup{"", false}),
    CaseName());

class PersonName : public ::testing::TestWithParam<Lookup> {};
// "x" matches no name, so each word is checked once as the text and once as the stem, and a hit in
// either argument must be enough. امحمد and كمحمد show that neither ا nor ك is stripped before a
// name.
TEST_P(PersonName, MatchesTextOrStem) {
  EXPECT_EQ(is_person_name(GetParam().word, "x"), GetParam().expected);
  EXPECT_EQ(is_person_name("x", GetParam().word), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, PersonName,
                         ::testing::Values(Lookup{"محمد", true}, Lookup{"ومحمد", true},
                                           Lookup{"لمحمد", true}, Lookup{"الطيب", true},
                                           Lookup{"والطيب", true}, Lookup{"كمحمد", false},
                                           Lookup{"امحمد", false}, Lookup{"", false}),
                         CaseName());

class MiscTerm : public ::testing::TestWithParam<Lookup> {};
TEST_P(MiscTerm, Matches) { EXPECT_EQ(is_misc_term(GetParam().word), GetParam().expected); }
// Misc lookup strips prefixes but, unlike place lookup, never restores the article. So مغربي and
// لمغربي fail even though المغربي is listed.
INSTANTIATE_TEST_SUITE_P(Cases, MiscTerm,
                         ::testing::Values(Lookup{"المغربي", true}, Lookup{"بالمغربي", true},
                                           Lookup{"مسلم", true}, Lookup{"المسلم", true},
                                           Lookup{"بالعربية", true}, Lookup{"والإسلام", true},
                                           // the article is never put back
                                           Lookup{"مغربي", false}, Lookup{"لمغربي", false},
                                           Lookup{"", false}),
                         CaseName());

// The three tests share one pass over the prefixes; here each is checked against its definition,
// over the shipped entries with every prefix of the three lists put in front or taken off.
class GazetteerDefinitions : public ::testing::Test {
 protected:
  // The sets as the shipped index holds them.
  void SetUp() override {
    // Rebuild the sets from the shipped index bits. The misc set joins the nationality, language
    // and religion keys so that is_misc_term can be compared with a single set.
    const Gazetteers& g = gazetteers();
    for (std::size_t i = 0; i < g.index.keys().size(); ++i) {
      const std::string key(g.index.keys()[i]);
      const std::uint8_t bits = g.index.values()[i];
      if (bits & Gazetteers::kPerson) persons_.insert(key);
      if (bits & Gazetteers::kPlace) places_.insert(key);
      if (bits & (Gazetteers::kNationality | Gazetteers::kLanguage | Gazetteers::kReligion)) {
        misc_.insert(key);
      }
    }
    // The set sizes must equal the published counts, because the agreement test below relies on
    // these sets being complete.
    ASSERT_EQ(persons_.size(), g.person_count);
    ASSERT_EQ(places_.size(), g.place_count);
  }
  // Reference definition of a lookup: the word itself is listed, or the rest after one prefix is
  // listed, or, with add_article, ال plus that rest is listed. Example: لرباط with prefix ل leaves
  // رباط, and then الرباط is a listed place.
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
      // ال is two letters of two UTF-8 bytes each, so substr(4) drops the article. This adds bare
      // forms that only the article rule can turn back into hits.
      if (entry.starts_with("ال")) forms.push_back(entry.substr(4));
      for (const std::string& form : forms) {
        words.push_back(form);
        // Each form is also tried behind every place and misc prefix, and behind و followed by
        // that prefix. The words therefore include stacked prefixes as well as single ones.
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
    // The stem argument "x" matches nothing, so only the word decides. Names get no article rule,
    // places add the article back, and misc terms do not.
    EXPECT_EQ(is_person_name(w, "x"), with_prefixes(persons_, w, NAME_PREFIXES, false));
    EXPECT_EQ(is_place_name(w), with_prefixes(places_, w, PLACE_PREFIXES, true));
    EXPECT_EQ(is_misc_term(w), with_prefixes(misc_, w, MISC_PREFIXES, false));
  }
}

}  // namespace
}  // namespace lisanet
