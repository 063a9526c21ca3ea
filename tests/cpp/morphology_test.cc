// Morphological lookup against a small hand-made lexicon: every candidate kind and their order.
#include "router/morphology.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "case_names.h"
#include "knowledge_fixture.h"
#include "oracles.h"

namespace lisanet {
namespace {

using testing::CaseName;

// Every reading's category is its headword, so a result shows which key its entries came from.
class HeadwordLexicon {
 public:
  explicit HeadwordLexicon(std::vector<std::string> headwords,
                           std::vector<std::pair<std::string, std::vector<Entry>>> more = {})
      : names_(headwords.begin(), headwords.end()), fixture_(with_names(std::move(more))) {}
  const MasterLexicon& lexicon() const { return fixture_.lexicon(); }

 private:
  std::vector<std::pair<std::string, std::vector<Entry>>> with_names(
      std::vector<std::pair<std::string, std::vector<Entry>>> more) {
    for (const std::string& h : names_) {
      more.push_back({h, {Entry{"darija", std::nullopt, 100.0, h}}});
    }
    return more;
  }

  std::deque<std::string> names_;  // the categories view these
  LexiconFixture fixture_;
};

const MasterLexicon& test_lexicon() {
  // "طوموبيل" is the longest headword.
  static const HeadwordLexicon lexicon(
      {"دار", "الدار", "لدار", "بدار", "دارك", "كار", "كتاب", "فلوس", "ليه", "يد", "د", "كه",
       "بلاصه", "لاصة", "صورة", "وصوره", "بعد ما", "مستشفى", "طوموبيل"},
      {{"آش",
        {Entry{"darija", std::nullopt, 50.0, "slang_fillers"},
         Entry{"darija", std::nullopt, 50.0, "functional_grammar"}}}});
  return lexicon.lexicon();
}

// lookup_word over the lexicon alone, in the reference profile.
WordAnalysis look_up(const MasterLexicon& lexicon, std::string_view word, bool disable_lexicon,
                     bool disable_morphology) {
  return lookup_word(shipped_with(lexicon), Profile::kReference, word, disable_lexicon,
                     disable_morphology);
}

// "confidence stem +prefix -suffix normalized? [categories]"; "=" for a direct hit's stem.
std::string dump(const WordAnalysis& a) {
  std::ostringstream out;
  out << a.confidence;
  if (a.stem) {
    out << " " << a.stem->matched_stem << " +" << a.stem->stripped_prefix.value_or("") << " -"
        << a.stem->stripped_suffix.value_or("") << (a.stem->normalized ? " N" : "");
  } else if (!a.entries.empty()) {
    out << " =";
  }
  out << " [";
  for (const Entry& e : a.entries) out << (&e == a.entries.data() ? "" : " ") << e.category;
  out << "]";
  return out.str();
}

struct LookupCase {
  std::string word;
  std::string expected;  // dump() of the result
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.word; }

class LookupWord : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookupWord, FindsTheFirstCandidateInOrder) {
  const WordAnalysis a = look_up(test_lexicon(), GetParam().word, false, false);
  EXPECT_EQ(dump(a), GetParam().expected) << GetParam().word;
  EXPECT_EQ(a.token, GetParam().word);
  EXPECT_EQ(a.index, 0u);
  EXPECT_EQ(a.char_offset, 0u);
  EXPECT_FALSE(a.semantic);
}

INSTANTIATE_TEST_SUITE_P(
    Direct, LookupWord,
    ::testing::Values(LookupCase{"آش", "1 = [slang_fillers functional_grammar]"},
                      LookupCase{"الدار", "1 = [الدار]"},  // a headword is never stripped
                      LookupCase{"بعد ما", "1 = [بعد ما]"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    PhaseOne, LookupWord,
    ::testing::Values(
        LookupCase{"لية", "0.95 ليه + - N [ليه]"},
        // بال comes before ب (which would find الدار), لل before ل (لدار).
        LookupCase{"بالدار", "0.85 دار +بال - [دار]"}, LookupCase{"للدار", "0.85 دار +لل - [دار]"},
        LookupCase{"واليد", "0.85 يد +وال - [يد]"},  // two characters are enough
        LookupCase{"دارها", "0.85 دار + -ها [دار]"}, LookupCase{"كارش", "0.85 كار + -ش [كار]"},
        LookupCase{"بالطوموبيل", "0.85 طوموبيل +بال - [طوموبيل]"},  // longer than any headword
        // The final-letter variant beats a prefix (لاصة), a prefix beats a suffix (بدار).
        LookupCase{"بلاصة", "0.95 بلاصه + - N [بلاصه]"},
        LookupCase{"بدارك", "0.85 دارك +ب - [دارك]"},
        // A one-affix hit beats the two-operation candidate (دار with و and ك).
        LookupCase{"ودارك", "0.85 دارك +و - [دارك]"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    PhaseTwo, LookupWord,
    ::testing::Values(LookupCase{"وفلوسهم", "0.7 فلوس +و -هم [فلوس]"},
                      LookupCase{"ولية", "0.7 ليه +و - [ليه]"},
                      LookupCase{"ليةها", "0.7 ليه + -ها [ليه]"},
                      LookupCase{"بالبلاصة", "0.7 بلاصه +بال - [بلاصه]"},
                      // Prefix and suffix come before suffix and final letter (وصوره).
                      LookupCase{"وصورةها", "0.7 صورة +و -ها [صورة]"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    NoHit, LookupWord,
    ::testing::Values(LookupCase{"", "0 []"}, LookupCase{"ة", "0 []"}, LookupCase{"ال", "0 []"},
                      LookupCase{"hello", "0 []"},
                      LookupCase{"ولكتاب", "0 []"},  // two prefixes never
                      // No trimming, tatweel removal, hamza or alef maqsura normalization.
                      LookupCase{"دار ", "0 []"}, LookupCase{"دـار", "0 []"},
                      LookupCase{"أش", "0 []"}, LookupCase{"مستشفي", "0 []"},
                      // Lengths are code points: a one-letter rest (two bytes) is never probed.
                      LookupCase{"بد", "0 []"}, LookupCase{"دي", "0 []"},
                      // The two-operation candidates need a rest of three characters.
                      LookupCase{"وكة", "0 []"}, LookupCase{"كةها", "0 []"}),
    CaseName());

TEST(LookupWordSwitches, MorphologyOffKeepsDirectHitsAndLexiconOffFindsNothing) {
  const MasterLexicon& lexicon = test_lexicon();
  EXPECT_EQ(dump(look_up(lexicon, "بالدار", false, true)), "0 []");
  EXPECT_EQ(dump(look_up(lexicon, "دار", false, true)), "1 = [دار]");
  const WordAnalysis off = look_up(lexicon, "دار", true, false);
  EXPECT_EQ(dump(off), "0 []");
  EXPECT_EQ(off.token, "دار");
}

TEST(LookupWord, EntriesAreTheLexiconsOwn) {
  const WordAnalysis a = look_up(test_lexicon(), "وآش", false, false);
  EXPECT_EQ(a.entries.data(), test_lexicon().find("آش")->data());
}

// The final-letter variant of a stem longer than the inline buffer.
TEST(LookupWord, LongFinalLetterVariant) {
  std::string stem;
  for (int i = 0; i < 100; ++i) stem += "ب";
  const HeadwordLexicon fixture({stem + "ه"});
  const MasterLexicon& lexicon = fixture.lexicon();
  EXPECT_EQ(dump(look_up(lexicon, stem + "ة", false, false)),
            "0.95 " + stem + "ه + - N [" + stem + "ه]");
  EXPECT_EQ(dump(look_up(lexicon, "و" + stem + "ة", false, false)),
            "0.7 " + stem + "ه +و - [" + stem + "ه]");
}

TEST(ReplaceFinalTaMarbuta, OnlyTheLastCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"لية", "ليه"}, {"ة", "ه"},     {"ةب", "ةب"},        {"ةة", "ةه"},
      {"", ""},       {"abc", "abc"}, {"مدرسة ", "مدرسة "}};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(replace_final_ta_marbuta(text), expected) << text;
  }
}

}  // namespace
}  // namespace lisanet
