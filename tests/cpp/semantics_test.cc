// tag_semantics on token sequences: both passes together, one row per phrase, the expected labels
// written left to right in token order ("-" for no label).
#include "semantics/semantics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"
#include "common/knowledge.h"

namespace lisanet {
namespace {

using testing::CaseName;

// "CARDINAL MONEY -": the labels of one call, in token order.
std::string dump(const std::vector<Label>& labels) {
  std::string out;
  for (const Label& label : labels) {
    if (!out.empty()) out += ' ';
    out += label ? *label : "-";
  }
  return out;
}

struct Row {
  std::vector<std::string_view> tokens;
  std::string expected;
};

void PrintTo(const Row& row, std::ostream* os) {
  for (std::string_view token : row.tokens) *os << '[' << token << ']';
}

class TagSemantics : public ::testing::TestWithParam<Row> {};

TEST_P(TagSemantics, Labels) {
  const Row& row = GetParam();
  const std::vector<Label> labels =
      tag_semantics(row.tokens, shipped_knowledge(), Profile::kReference);
  ASSERT_EQ(labels.size(), row.tokens.size());
  EXPECT_EQ(dump(labels), row.expected) << ::testing::PrintToString(row);
}

INSTANTIATE_TEST_SUITE_P(
    Basics, TagSemantics,
    ::testing::Values(Row{{}, ""}, Row{{""}, "PUNCT"},
                      Row{{"20", "", "درهم"}, "CARDINAL PUNCT MONEY"},
                      Row{{"salam", "3la", "خويا"}, "- - -"},
                      // Labels found from the shape alone stay when nothing around them applies.
                      Row{{"10:30", "2024", "ali@mail.test"}, "TIME DATE EMAIL"}),
    CaseName());

// A time unit is a time, and so is the number or fraction before it.
INSTANTIATE_TEST_SUITE_P(TimeUnit, TagSemantics,
                         ::testing::Values(Row{{"ساعة"}, "TIME"}, Row{{"نص", "ساعة"}, "TIME TIME"},
                                           Row{{"10", "دقايق"}, "TIME TIME"},
                                           Row{{"2.5", "ساعات"}, "TIME TIME"},
                                           Row{{"تلاتة", "ساعات"}, "TIME TIME"},
                                           Row{{"2024", "ساعة"}, "DATE TIME"},
                                           Row{{"زنقة", "ساعة"}, "ADDRESS TIME"}),
                         CaseName());

// Number, genitive particle, day period.
INSTANTIATE_TEST_SUITE_P(GenitiveDayPeriod, TagSemantics,
                         ::testing::Values(Row{{"3", "ديال", "الليل"}, "TIME TIME TIME"},
                                           Row{{"3", "د", "العشية"}, "TIME TIME TIME"},
                                           Row{{"2.5", "د", "الصباح"}, "TIME TIME TIME"},
                                           Row{{"جوج", "ديال", "الليل"}, "TIME TIME TIME"},
                                           Row{{"كان", "ديال", "الليل"}, "- - -"},
                                           Row{{"3", "ديال", "الدار"}, "CARDINAL - -"},
                                           Row{{"3", "ديال"}, "CARDINAL -"},
                                           Row{{"ديال", "الليل"}, "- -"},
                                           Row{{"2024", "ديال", "الليل"}, "DATE - -"}),
                         CaseName());

// A day period with the particle joined, alone or after a number.
INSTANTIATE_TEST_SUITE_P(SuffixedDayPeriod, TagSemantics,
                         ::testing::Values(Row{{"5", "دالليل"}, "TIME TIME"},
                                           Row{{"دالليل"}, "TIME"},
                                           Row{{"خمسة", "دلعشية"}, "TIME TIME"},
                                           Row{{"الدار", "دالنهار"}, "- TIME"},
                                           Row{{"2024", "دنهار"}, "DATE TIME"}),
                         CaseName());

// A day period is a time only after a number.
INSTANTIATE_TEST_SUITE_P(DayPeriod, TagSemantics,
                         ::testing::Values(Row{{"الصباح"}, "-"}, Row{{"8", "الصباح"}, "TIME TIME"},
                                           Row{{"8.5", "مساءً"}, "TIME TIME"},
                                           Row{{"تمنية", "العصر"}, "TIME TIME"},
                                           Row{{"فـ", "الليل"}, "- -"},
                                           Row{{"10:30", "ليلا"}, "TIME -"}),
                         CaseName());

// The hour word takes a number label that the next token has when it is reached.
INSTANTIATE_TEST_SUITE_P(
    HourWord, TagSemantics,
    ::testing::Values(Row{{"الساعة", "10"}, "TIME TIME"}, Row{{"الساعه", "2.5"}, "TIME TIME"},
                      Row{{"الساعة", "10:30"}, "- TIME"}, Row{{"الساعة"}, "-"},
                      Row{{"الساعة", "2024"}, "- DATE"},
                      // The number word is labelled only after the hour word was visited.
                      Row{{"الساعة", "جوج"}, "- CARDINAL"},
                      Row{{"الساعة", "10", "دقايق"}, "TIME TIME TIME"}),
    CaseName());

// Midnight and midday.
INSTANTIATE_TEST_SUITE_P(Midnight, TagSemantics,
                         ::testing::Values(Row{{"منتصف", "الليل"}, "TIME TIME"},
                                           Row{{"منتصف", "ليلة"}, "TIME TIME"},
                                           Row{{"منتصف", "النهار"}, "TIME TIME"},
                                           Row{{"منتصف"}, "-"}, Row{{"منتصف", "الدار"}, "- -"},
                                           Row{{"الليل", "منتصف"}, "- -"}),
                         CaseName());

// A clock-hour word first in the phrase, after a preposition, or before a particle, day
// period or clock fraction; otherwise nothing, and never an ordinal.
INSTANTIATE_TEST_SUITE_P(
    ClockHour, TagSemantics,
    ::testing::Values(
        Row{{"الجوج"}, "TIME"}, Row{{"الرابعة"}, "TIME"}, Row{{"مع", "الجوج"}, "- TIME"},
        Row{{"ف", "التلاتة"}, "- TIME"}, Row{{"من", "الستة"}, "- TIME"},
        Row{{"في", "العشرة"}, "- TIME"}, Row{{"فـ", "الخمسة"}, "- TIME"},
        Row{{"لـ", "الحداش"}, "- TIME"}, Row{{"إلى", "السبعة"}, "- TIME"},
        Row{{"حتى", "الثمانية"}, "- TIME"}, Row{{"كان", "الجوج"}, "- -"},
        Row{{"كان", "الرابعة"}, "- -"}, Row{{"الدرس", "الخامسة", "هادي"}, "- - -"},
        Row{{"كان", "الجوج", "ونص"}, "- TIME TIME"}, Row{{"كان", "الستة", "د"}, "- TIME -"},
        Row{{"كان", "السابعة", "الصباح"}, "- TIME -"},
        Row{{"كان", "الخامسة", "دالعشية"}, "- TIME TIME"},
        // The particle after a clock hour does not make a triple: the hour is no number.
        Row{{"كان", "الرابعة", "د", "الليل"}, "- TIME - -"}),
    CaseName());

// A clock fraction after a time or a number.
INSTANTIATE_TEST_SUITE_P(
    TimeFraction, TagSemantics,
    ::testing::Values(Row{{"2", "وربع"}, "TIME TIME"}, Row{{"2.5", "وربع"}, "TIME TIME"},
                      Row{{"10:30", "ونص"}, "TIME TIME"}, Row{{"جوج", "ونص"}, "TIME TIME"},
                      Row{{"الجوج", "وقسمين"}, "TIME TIME"}, Row{{"ونص"}, "-"},
                      Row{{"كان", "وتلت"}, "- -"}, Row{{"2024", "ونص"}, "DATE -"},
                      Row{{"نص", "ونص"}, "FRACTION -"}),
    CaseName());

// Currency; "سنتيم" is a unit word as well but the currency rule comes first.
INSTANTIATE_TEST_SUITE_P(
    Money, TagSemantics,
    ::testing::Values(Row{{"20", "درهم"}, "MONEY MONEY"}, Row{{"عشرين", "درهم"}, "MONEY MONEY"},
                      Row{{"2.5", "أورو"}, "MONEY MONEY"}, Row{{"درهم"}, "MONEY"},
                      Row{{"20", "سنتيم"}, "MONEY MONEY"}, Row{{"سنتيم"}, "MONEY"},
                      Row{{"2024", "درهم"}, "DATE MONEY"}, Row{{"نص", "درهم"}, "FRACTION MONEY"},
                      Row{{"20", "اورو"}, "CARDINAL -"}),
    CaseName());

// Units.
INSTANTIATE_TEST_SUITE_P(Measure, TagSemantics,
                         ::testing::Values(Row{{"2.5", "كيلو"}, "MEASURE MEASURE"},
                                           Row{{"كيلو"}, "MEASURE"},
                                           Row{{"جوج", "كيلو"}, "MEASURE MEASURE"},
                                           Row{{"100", "كلم"}, "MEASURE MEASURE"},
                                           Row{{"كيلومتر", "مربع"}, "MEASURE MEASURE"},
                                           Row{{"50%", "درجة"}, "PERCENT MEASURE"}),
                         CaseName());

// A duration is a date only after a number.
INSTANTIATE_TEST_SUITE_P(Duration, TagSemantics,
                         ::testing::Values(Row{{"3", "سنين"}, "DATE DATE"}, Row{{"سنين"}, "-"},
                                           Row{{"تلاتة", "سنين"}, "DATE DATE"},
                                           Row{{"2.5", "شهور"}, "DATE DATE"},
                                           Row{{"هاد", "يوم"}, "- -"},
                                           Row{{"2024", "سنة"}, "DATE -"}),
                         CaseName());

// Date words; a cardinal before one becomes part of the date, a decimal does not.
INSTANTIATE_TEST_SUITE_P(
    DateWord, TagSemantics,
    ::testing::Values(Row{{"15", "مارس"}, "DATE DATE"}, Row{{"2.5", "مارس"}, "DECIMAL DATE"},
                      Row{{"مارس"}, "DATE"}, Row{{"خمسة", "مارس"}, "DATE DATE"},
                      Row{{"مارس", "2024"}, "DATE DATE"}, Row{{"نص", "رمضان"}, "FRACTION DATE"},
                      Row{{"اليوم", "الجمعة"}, "DATE DATE"}),
    CaseName());

// Words labelled on their own.
INSTANTIATE_TEST_SUITE_P(SingleWords, TagSemantics,
                         ::testing::Values(Row{{"زنقة", "10"}, "ADDRESS CARDINAL"},
                                           Row{{"10", "زنقة"}, "CARDINAL ADDRESS"},
                                           Row{{"الأول"}, "ORDINAL"}, Row{{"سانكيام"}, "ORDINAL"},
                                           Row{{"ربع"}, "FRACTION"}, Row{{"مية"}, "CARDINAL"},
                                           Row{{"2.5", "مية"}, "DECIMAL CARDINAL"},
                                           Row{{"جوج", "مية"}, "CARDINAL CARDINAL"},
                                           Row{{"الطابق", "الرابعة"}, "- -"},
                                           Row{{"الطابق", "الرابع"}, "- ORDINAL"}),
                         CaseName());

// Members with a space stay in the data but no token can equal them, and their halves are not
// members either.
INSTANTIATE_TEST_SUITE_P(SpacedMembers, TagSemantics,
                         ::testing::Values(Row{{"ذو", "الحجة"}, "- -"},
                                           Row{{"ميلي", "أمبير"}, "- MEASURE"},
                                           Row{{"10", "ميلي", "أمبير"}, "CARDINAL - MEASURE"}),
                         CaseName());

TEST(TagSemantics, SpacedMembersAreKeptInTheData) {
  const WordLists& lists = semantic_words();
  EXPECT_EQ(lists.bits_of("ذو الحجة"), kDateWords);
  EXPECT_EQ(lists.bits_of("كيلومتر مربع"), kUnitWords);
  EXPECT_EQ(lists.bits_of("ميلي أمبير"), kUnitWords);
}

// A long phrase exercises every neighbour access at both ends and in between.
TEST(TagSemantics, LongMixedPhrase) {
  const std::vector<std::string_view> tokens = {
      "الجوج", "ونص",   "ف",      "15",    "مارس",  "2024",  "،",   "خلصت",  "200",
      "درهم",  "على",   "3",      "كيلو",  "ف",     "زنقة",  "10",  "مع",    "التلاتة",
      "ديال",  "الليل", "الساعة", "9:15ص", "منتصف", "الليل", "50%", "تلاتة", "ساعات"};
  EXPECT_EQ(dump(tag_semantics(tokens, shipped_knowledge(), Profile::kReference)),
            "TIME TIME - DATE DATE DATE PUNCT - MONEY MONEY - MEASURE MEASURE - ADDRESS CARDINAL "
            "- TIME - - - TIME TIME TIME PERCENT TIME TIME");
}

}  // namespace
}  // namespace lisanet
