// The Arabizi converter over a fixture dictionary: which words the dictionary decides, and that
// every other word still goes through the letter rules.
#include "script/arabizi.h"

#include <gtest/gtest.h>

#include "case_names.h"
#include "knowledge_fixture.h"

namespace lisanet {
namespace {

using testing::CaseName;

struct Conversion {
  const char* text;
  const char* expected;
};

void PrintTo(const Conversion& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ArabiziWithFixture : public ::testing::TestWithParam<Conversion> {};

TEST_P(ArabiziWithFixture, DictionaryWordsFirstThenLetterRules) {
  const TableFixture<std::string_view> words({{"wach", "واش"}, {"3la", "على"}, {"x", "إكس"}});
  const Knowledge knowledge = shipped_with(ArabiziDictionary(words.table()));
  EXPECT_EQ(arabizi_to_arabic(GetParam().text, knowledge, Profile::kReference),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArabiziWithFixture,
    ::testing::Values(Conversion{"wach", "واش"},
                      Conversion{"WACH 3la", "واش على"},  // looked up after lower-casing
                      Conversion{"wach?", "واش؟"},
                      Conversion{"wac", "واك"},    // a dictionary word's prefix is no hit
                      Conversion{"x", "إكس"},      // the dictionary wins over the letter rule
                      Conversion{"xa", "كسا"},     // which applies to every other word
                      Conversion{"bzaf", "بزاف"},  // not in the fixture: letters only
                      Conversion{"", ""}),
    CaseName());

TEST(ArabiziDictionary, TheKnowledgesDictionaryIsTheOneRead) {
  const TableFixture<std::string_view> empty({});
  // With no dictionary the letter rules spell "3la" letter by letter; the shipped one knows it.
  EXPECT_EQ(
      arabizi_to_arabic("3la", shipped_with(ArabiziDictionary(empty.table())), Profile::kReference),
      "علا");
  EXPECT_EQ(arabizi_to_arabic("3la", shipped_knowledge(), Profile::kReference), "على");
}

}  // namespace
}  // namespace lisanet
