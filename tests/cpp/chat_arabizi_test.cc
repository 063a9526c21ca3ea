// The chat profile's reading of Latin-script words over fixture word lists: which words the lists
// decide alone, which their neighbours decide, and how the Darija word list ranks the candidate
// spellings of a word no dictionary holds.
#include "script/chat_arabizi.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "case_names.h"
#include "knowledge_fixture.h"

namespace lisanet {
namespace {

using testing::CaseNameOf;

constexpr std::uint8_t kFrenchOrSpanish = 1u << kFrench | 1u << kSpanish;

LatinWord french(std::uint16_t rank) { return LatinWord{{rank, 0, 0}, 0, 0}; }
LatinWord english(std::uint16_t rank) { return LatinWord{{0, rank, 0}, 0, 0}; }

// Tables of a handful of words each, and the knowledge that reads them.
class ChatFixture {
 public:
  ChatFixture()
      : latin_({{"merci", french(50)},
                {"les", french(10)},
                {"amis", french(400)},
                {"la", LatinWord{{1, 0, 1}, 0, 0}},
                {"the", english(1)},
                {"man", english(138)},
                {"best", english(300)},
                {"bla", french(7999)}}),
        ambiguous_({{"la", AmbiguousLatin{"\u0644\u0627", kFrenchOrSpanish}}}),
        arabizi_({{"bzaf", "\u0628\u0632\u0627\u0641"}, {"wallah", "\u0648\u0627\u0644\u0644\u0647"}}),
        darija_({{"\u0645\u0646", DarijaWord{1, 1}},                          // من
                 {"\u0645\u0631\u0629", DarijaWord{2, 1}},                    // مرة
                 {"\u0645\u0631\u0627", DarijaWord{900, 3}},                  // مرا
                 {"\u062E\u062F\u0645\u0629", DarijaWord{3, 2}},              // خدمة
                 {"\u0627\u0644\u0645\u062F\u064A\u0646\u0629", DarijaWord{4, 2}}}) {  // المدينة
    chat_.latin_words = latin_.table();
    chat_.ambiguous_latin = ambiguous_.table();
    chat_.arabizi = ArabiziDictionary(arabizi_.table());
    chat_.darija_words = darija_.table();
    chat_.latin_index = index_.emplace(chat_).table();
    knowledge_ = shipped_knowledge();
    knowledge_.chat = &chat_;
  }
  const Knowledge& knowledge() const { return knowledge_; }

 private:
  TableFixture<LatinWord> latin_;
  TableFixture<AmbiguousLatin> ambiguous_;
  TableFixture<std::string_view> arabizi_;
  TableFixture<DarijaWord> darija_;
  std::optional<LatinIndexFixture> index_;
  ChatKnowledge chat_;
  Knowledge knowledge_;
};

const char* class_name(LatinWordClass c) {
  switch (c) {
    case LatinWordClass::kDarija: return "darija";
    case LatinWordClass::kFrench: return "fr";
    case LatinWordClass::kEnglish: return "en";
    case LatinWordClass::kSpanish: return "es";
    case LatinWordClass::kNotAWord: return "notaword";
    case LatinWordClass::kNone: return "none";
  }
  return "?";
}

// The classes of the words of a line (split at spaces), joined by spaces.
std::string classes_of(const std::string& line, const Knowledge& knowledge) {
  std::vector<std::string_view> words;
  std::string_view rest = line;
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    words.push_back(rest.substr(0, space));
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  }
  std::vector<LatinWordClass> classes(words.size());
  classify_latin_words(words, knowledge, classes);
  std::string out;
  for (const LatinWordClass c : classes) out += std::string(out.empty() ? "" : " ") + class_name(c);
  return out;
}

struct Line {
  const char* text;
  const char* classes;
};
void PrintTo(const Line& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ClassifyLatinWords : public ::testing::TestWithParam<Line> {};

TEST_P(ClassifyLatinWords, ListsDecideAloneAndNeighboursDecideTheRest) {
  const ChatFixture fixture;
  EXPECT_EQ(classes_of(GetParam().text, fixture.knowledge()), GetParam().classes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyLatinWords,
    ::testing::Values(
        Line{"merci bzaf", "fr darija"},
        Line{"les amis", "fr fr"},
        // la is French beside French words and Darija beside Darija ones
        Line{"la la bzaf", "darija darija darija"},
        Line{"les la amis", "fr fr fr"},
        // a short foreign word that spells a frequent Darija word (man من) follows its neighbours
        Line{"man bzaf", "darija darija"},
        Line{"the best man", "en en en"},
        // a rare foreign word in a Darija line is Darija
        Line{"bla bzaf", "darija darija"},
        // unknown words are Darija, digits 2..9 are letters, other characters make a non-word
        Line{"khdma 3la", "darija darija"},
        Line{"0@.a00 hhhh", "notaword notaword"},
        Line{"merci , 12", "fr none none"},
        Line{"", ""}),
    CaseNameOf(&Line::text));

struct Spelling {
  const char* word;
  const char* expected;
};
void PrintTo(const Spelling& c, std::ostream* os) { *os << '"' << c.word << '"'; }

class ArabiziSpelling : public ::testing::TestWithParam<Spelling> {};

TEST_P(ArabiziSpelling, DictionaryThenTheBestRankedCandidateThenTheLikeliest) {
  const ChatFixture fixture;
  std::string out;
  append_arabizi_spelling(GetParam().word, fixture.knowledge(), out);
  EXPECT_EQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArabiziSpelling,
    ::testing::Values(
        Spelling{"wallah", "\u0648\u0627\u0644\u0644\u0647"},         // the dictionary
        Spelling{"bzaaaaf", "\u0628\u0632\u0627\u0641"},              // a stressed dictionary word
        Spelling{"mara", "\u0645\u0631\u0629"},                       // مرة outranks مرا and مارة
        Spelling{"khdma", "\u062E\u062F\u0645\u0629"},                // final -a as ة
        Spelling{"lmdina", "\u0627\u0644\u0645\u062F\u064A\u0646\u0629"},  // the article
        // no candidate is listed: the likeliest spelling, p as ب
        Spelling{"paris", "\u0628\u0627\u0631\u064A\u0633"},
        Spelling{"3zi9", "\u0639\u0632\u064A\u0642"}),
    CaseNameOf(&Spelling::word));

TEST(SplitSymbols, EmojiGluedToAWordAreCutOff) {
  const WordParts parts = split_symbols("\u2764rak\U0001F602\U0001F602");
  EXPECT_EQ(parts.before, "\u2764");
  EXPECT_EQ(parts.core, "rak");
  EXPECT_EQ(parts.after, "\U0001F602\U0001F602");
  EXPECT_EQ(split_symbols("\U0001F602").core, "\U0001F602");  // symbols only: no word inside
  EXPECT_EQ(split_symbols("\u0648\u0627\u0634\U0001F602").core, "\u0648\u0627\u0634");
}

}  // namespace
}  // namespace lisanet
