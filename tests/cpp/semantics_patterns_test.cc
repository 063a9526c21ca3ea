// The single-token patterns, the digit and count helpers, and the word-list table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "case_names.h"
#include "common/knowledge.h"
#include "oracles.h"
#include "semantics/patterns.h"

namespace lisanet {
namespace {

using testing::CaseName;

// A missing label is shown as "-", so the expected values can be written as plain strings.
std::string_view shown(const Label& label) { return label ? *label : "-"; }

struct PatternCase {
  std::string text;
  std::string_view expected;  // a label, or "-" for none
};

// Quotes the token so that the empty one, and those with outer spaces, stay visible in failure
// output.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class PatternLabel : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternLabel, Labels) {
  EXPECT_EQ(shown(pattern_label(GetParam().text)), GetParam().expected)
      << "token: \"" << GetParam().text << '"';
}

// Every punctuation character, alone or in runs; the empty text has no character that is not one.
INSTANTIATE_TEST_SUITE_P(Punct, PatternLabel,
                         ::testing::Values(PatternCase{"", "PUNCT"}, PatternCase{".", "PUNCT"},
                                           PatternCase{"...", "PUNCT"},
                                           PatternCase{"!\"'(),-./:;?[\\]`{}", "PUNCT"},
                                           PatternCase{"«»،؛؟", "PUNCT"},
                                           PatternCase{"%", "PERCENT"}, PatternCase{"_", "-"},
                                           PatternCase{"..a", "-"}, PatternCase{"@", "-"}),
                         CaseName());

// The e-mail test counts bytes, so five Arabic-script characters are long enough.
INSTANTIATE_TEST_SUITE_P(Email, PatternLabel,
                         ::testing::Values(PatternCase{"a@b.co", "EMAIL"},
                                           PatternCase{"a@b.c", "-"}, PatternCase{"ع@ب.ت", "EMAIL"},
                                           PatternCase{"12@3.45", "EMAIL"},
                                           PatternCase{"@@.com!", "EMAIL"},
                                           PatternCase{"ali@mail", "-"},
                                           PatternCase{"ali.mail", "-"}),
                         CaseName());

INSTANTIATE_TEST_SUITE_P(
    Url, PatternLabel,
    ::testing::Values(PatternCase{"http://", "URL"}, PatternCase{"https://site.test/a?b", "URL"},
                      PatternCase{"www.", "URL"}, PatternCase{"www.site", "URL"},
                      PatternCase{"HTTP://site", "-"}, PatternCase{"Www.site", "-"},
                      PatternCase{"http:/site", "-"}),
    CaseName());

// Only ASCII digits count toward the 9 to 13, whatever stands between them.
INSTANTIATE_TEST_SUITE_P(
    Phone, PatternLabel,
    ::testing::Values(PatternCase{"0612345678", "PHONE"}, PatternCase{"+212612345678", "PHONE"},
                      PatternCase{"0512345678", "PHONE"}, PatternCase{"0712345678", "PHONE"},
                      PatternCase{"06 12 34 56 78", "PHONE"},
                      PatternCase{"06-12-34-56-78", "PHONE"},
                      PatternCase{"+212 6 12 34 56 78", "PHONE"}, PatternCase{"(06)12345678", "-"},
                      PatternCase{"061234567", "PHONE"}, PatternCase{"0612345678901", "PHONE"},
                      PatternCase{"06123456789012", "CARDINAL"},
                      PatternCase{"06123456", "CARDINAL"}, PatternCase{"612345678", "CARDINAL"},
                      PatternCase{"+33612345678", "-"}, PatternCase{"0812345678", "CARDINAL"},
                      PatternCase{"+0612345678", "PHONE"}, PatternCase{"0612345678ab", "PHONE"},
                      // Arabic-Indic digits are skipped: only the leading 0 is counted.
                      PatternCase{"0٦١٢٣٤٥٦٧٨", "CARDINAL"}, PatternCase{"٠٦١٢٣٤٥٦٧٨", "CARDINAL"}),
    CaseName());

// The Arabic percent sign counts like the ASCII one, and a leading sign gets nothing. Of the three
// spelled words, only "بالمئة" and "بالميت" are recognised.
INSTANTIATE_TEST_SUITE_P(
    Percent, PatternLabel,
    ::testing::Values(PatternCase{"50%", "PERCENT"}, PatternCase{"٥٠٪", "PERCENT"},
                      PatternCase{"٪", "PERCENT"}, PatternCase{"3.5%", "PERCENT"},
                      PatternCase{"بالمئة", "PERCENT"}, PatternCase{"بالميت", "PERCENT"},
                      PatternCase{"%50", "-"}, PatternCase{"بالمية", "-"}),
    CaseName());

// Only the first year is range-checked; each side is trimmed of Unicode white space.
INSTANTIATE_TEST_SUITE_P(
    YearRange, PatternLabel,
    ::testing::Values(PatternCase{"1999-2001", "DATE"}, PatternCase{"1800-0000", "DATE"},
                      PatternCase{"2100-9999", "DATE"}, PatternCase{"١٩٩٩-٢٠٠١", "DATE"},
                      PatternCase{" 1999 - 2001 ", "DATE"},
                      PatternCase{"1999\u00A0-\u30002001", "DATE"}, PatternCase{"1799-2001", "-"},
                      PatternCase{"2101-2102", "-"}, PatternCase{"99-2001", "-"},
                      PatternCase{"1999-201", "-"}, PatternCase{"19999-2001", "-"},
                      PatternCase{"1999-2001-2003", "-"}, PatternCase{"1999--2001", "-"},
                      PatternCase{"1999-", "-"}, PatternCase{"۱۹۹۹-2001", "-"},
                      PatternCase{"1999-20a1", "-"}),
    CaseName());

// The Arabic separator, when present, is the only separator; either side may be empty.
INSTANTIATE_TEST_SUITE_P(
    Decimal, PatternLabel,
    ::testing::Values(PatternCase{"3.5", "DECIMAL"}, PatternCase{"٣٫٥", "DECIMAL"},
                      PatternCase{"٣.٥", "DECIMAL"}, PatternCase{"3٫5", "DECIMAL"},
                      PatternCase{"5.", "DECIMAL"}, PatternCase{".5", "DECIMAL"},
                      PatternCase{"٫", "DECIMAL"}, PatternCase{"2024.", "DECIMAL"},
                      PatternCase{"3.5.1", "-"}, PatternCase{"3٫5٫1", "-"},
                      PatternCase{"3٫5.1", "-"}, PatternCase{"۳.۵", "-"}, PatternCase{"3.x", "-"}),
    CaseName());

// Four digits from 1800 to 2100 make a year, and ASCII and Arabic-Indic digits may be mixed. Four
// digits outside that span, or more than four, fall back to CARDINAL. A leading "+" leaves the
// token with no label at all.
INSTANTIATE_TEST_SUITE_P(Year, PatternLabel,
                         ::testing::Values(PatternCase{"2024", "DATE"}, PatternCase{"٢٠٢٤", "DATE"},
                                           PatternCase{"٢0٢4", "DATE"}, PatternCase{"1800", "DATE"},
                                           PatternCase{"2100", "DATE"},
                                           PatternCase{"1799", "CARDINAL"},
                                           PatternCase{"2101", "CARDINAL"},
                                           PatternCase{"12345", "CARDINAL"},
                                           PatternCase{"+2024", "-"}),
                         CaseName());

// A run of ASCII or Arabic-Indic digits is a cardinal, and even a 23-digit run still gets the
// label. Extended Arabic-Indic digits such as "۷", a sign or a letter give no label.
INSTANTIATE_TEST_SUITE_P(Cardinal, PatternLabel,
                         ::testing::Values(PatternCase{"7", "CARDINAL"},
                                           PatternCase{"٧", "CARDINAL"},
                                           PatternCase{"007", "CARDINAL"},
                                           PatternCase{"99999999999999999999999", "CARDINAL"},
                                           PatternCase{"۷", "-"}, PatternCase{"7a", "-"},
                                           PatternCase{"-7", "-"}),
                         CaseName());

// A minute made only of digits; "+" is skipped by the count parser on either side.
INSTANTIATE_TEST_SUITE_P(
    ClockTime, PatternLabel,
    ::testing::Values(PatternCase{"10:30", "TIME"}, PatternCase{"٠٩:٤٥", "TIME"},
                      PatternCase{"0:00", "TIME"}, PatternCase{"23:59", "TIME"},
                      PatternCase{"+5:30", "TIME"}, PatternCase{"5:+30", "TIME"},
                      PatternCase{"24:00", "-"}, PatternCase{"10:60", "-"}, PatternCase{"10:", "-"},
                      PatternCase{":30", "-"}, PatternCase{"10:30:00", "-"},
                      PatternCase{"۱۰:۳۰", "-"}, PatternCase{"99999999999:30", "-"}),
    CaseName());

// The cases accept "ال" or a leading digit in front of "ينات", even with nothing in between or
// with a digit after it. "ينات" alone, a word with neither start, a leading Latin letter, or a cut
// ending gets nothing.
INSTANTIATE_TEST_SUITE_P(
    Decade, PatternLabel,
    ::testing::Values(PatternCase{"التسعينات", "DATE"}, PatternCase{"الثمانينات", "DATE"},
                      PatternCase{"الينات", "DATE"}, PatternCase{"90ينات", "DATE"},
                      PatternCase{"٨٠ينات", "DATE"}, PatternCase{"ال90ينات", "DATE"},
                      PatternCase{"1ينات", "DATE"}, PatternCase{"90ينات2", "DATE"},
                      PatternCase{"ينات", "-"}, PatternCase{"90ينا", "-"},
                      PatternCase{"x90ينات", "-"}, PatternCase{"تسعينات", "-"}),
    CaseName());

// A minute followed by a mark; the hour must be bare digits here, unlike in a plain clock time.
INSTANTIATE_TEST_SUITE_P(MarkedClockTime, PatternLabel,
                         ::testing::Values(PatternCase{"9:15ص", "TIME"},
                                           PatternCase{"9:١٥ص", "TIME"},
                                           PatternCase{"١٠:٣٠ص", "TIME"},
                                           PatternCase{"20:30h", "TIME"}, PatternCase{"9:05:", "-"},
                                           PatternCase{"+9:15ص", "-"}, PatternCase{"24:15ص", "-"},
                                           PatternCase{"9:60ص", "-"}, PatternCase{"9:123ص", "-"},
                                           PatternCase{"9:ص", "-"}, PatternCase{":15ص", "-"}),
                         CaseName());

// The pattern is an hour of digits, then "د", then a day-period word that closes the token. The
// hour is not range-checked ("88دنهار" passes). Without "د", or with anything extra, the token
// gets no label.
INSTANTIATE_TEST_SUITE_P(HourWithDayPeriod, PatternLabel,
                         ::testing::Values(PatternCase{"8دالليل", "TIME"},
                                           PatternCase{"١٠دصباح", "TIME"},
                                           PatternCase{"88دنهار", "TIME"},
                                           PatternCase{"دالليل", "-"}, PatternCase{"8xدالليل", "-"},
                                           PatternCase{"8دالليلx", "-"},
                                           PatternCase{"8الليل", "-"}),
                         CaseName());

// Words are left to the context rules.
INSTANTIATE_TEST_SUITE_P(Words, PatternLabel,
                         ::testing::Values(PatternCase{"درهم", "-"}, PatternCase{"salam", "-"},
                                           PatternCase{"3la", "-"}, PatternCase{"100dh", "-"}),
                         CaseName());

// Truncated UTF-8 at the end of a token must not be read past.
TEST(PatternLabel, TruncatedUtf8IsReadSafely) {
  // Each text ends inside a UTF-8 sequence, such as a lone lead byte or two bytes of a three-byte
  // one. The result is discarded, so the test only requires every call to return.
  for (std::string_view text : {"\xD9", "1\xD9", "\xD9-\xD9", "1:\xD9", "12:3\xD9", "\xD9\xA0\xD9",
                                "\xE2\x80", "ال\xD9", "1\xD8\xAF\xD8"}) {
    (void)pattern_label(text);
  }
}

// expected is std::nullopt when the text must not parse.
struct CountCase {
  std::string text;
  std::optional<std::uint32_t> expected;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseCount : public ::testing::TestWithParam<CountCase> {};

// parse_count takes an optional single "+" followed by ASCII digits only, and the value must fit
// in 32 bits: 4294967295 parses, 4294967296 does not. Leading zeros never cause an overflow.
TEST_P(ParseCount, ParsesAsciiOnly) {
  EXPECT_EQ(parse_count(GetParam().text), GetParam().expected) << GetParam().text;
}

// The shortcut that reads Arabic-Indic digits in place must agree with converting first.
TEST_P(ParseCount, ArabicIndicShortcutAgreesWithConversion) {
  // The oracle converts U+0660..U+0669 to ASCII first, so "+٤٢" becomes "+42" and both sides give
  // 42. A row that fails on one side must also fail on the other.
  const std::string& text = GetParam().text;
  EXPECT_EQ(parse_count_any_digits(text), parse_count(to_ascii_digits(text))) << text;
}

// A second sign, a leading space, a trailing letter, the Arabic decimal separator or an extended
// Arabic-Indic digit each make the text unparsable.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCount,
    ::testing::Values(CountCase{"", std::nullopt}, CountCase{"+", std::nullopt},
                      CountCase{"-", std::nullopt}, CountCase{"0", 0u}, CountCase{"+7", 7u},
                      CountCase{"0042", 42u}, CountCase{"4294967295", 4294967295u},
                      CountCase{"00000000004294967295", 4294967295u},
                      CountCase{"4294967296", std::nullopt},
                      CountCase{"99999999999999999999999", std::nullopt},
                      CountCase{"-1", std::nullopt}, CountCase{"++1", std::nullopt},
                      CountCase{" 1", std::nullopt}, CountCase{"1a", std::nullopt},
                      CountCase{"٥", std::nullopt}, CountCase{"+٤٢", std::nullopt},
                      CountCase{"1٫5", std::nullopt}, CountCase{"۵", std::nullopt}),
    CaseName());

TEST(ParseCount, ArabicIndicDigitsAfterConversion) {
  // This reads as 0123456789, so the leading zero drops out of the value.
  EXPECT_EQ(parse_count_any_digits("٠١٢٣٤٥٦٧٨٩"), 123456789u);
  EXPECT_EQ(parse_count_any_digits("+٤2"), 42u);
  // These digits spell 4294967296, one past the 32-bit limit.
  EXPECT_EQ(parse_count_any_digits("٤٢٩٤٩٦٧٢٩٦"), std::nullopt);
  EXPECT_EQ(parse_count_any_digits("۵"), std::nullopt);
}

TEST(ToAsciiDigits, ReplacesOnlyArabicIndicDigits) {
  EXPECT_EQ(to_ascii_digits("٠١٢٣٤٥٦٧٨٩"), "0123456789");
  // Only the two-byte digits are rewritten; the letters, spaces and colon around them are copied
  // byte for byte.
  EXPECT_EQ(to_ascii_digits("الساعة ٩:٣٠ ص"), "الساعة 9:30 ص");
  // Extended Arabic-Indic digits, the Arabic separators and percent sign stay as they are.
  EXPECT_EQ(to_ascii_digits("۱۲٫٪٩"), "۱۲٫٪9");
  EXPECT_EQ(to_ascii_digits(""), "");
}

// Matching is exact: the bare fractions, "و" alone, another spelling, a trailing space and the
// empty word are all rejected.
TEST(IsTimeFractionWord, ExactlyTheSixWords) {
  for (std::string_view word : {"ونص", "وربع", "وثلث", "وونص", "وتلت", "وقسمين"}) {
    EXPECT_TRUE(is_time_fraction_word(word)) << word;
  }
  for (std::string_view word : {"نص", "ربع", "و", "ونصف", "ونص ", ""}) {
    EXPECT_FALSE(is_time_fraction_word(word)) << word;
  }
}

// Guards the data against a lost or doubled member: the counts are those of the published lists.
TEST(WordLists, DistinctMembersPerList) {
  // The std::set counts each distinct member once, and a failure names the list by its bit value.
  const std::pair<WordList, std::size_t> expected[] = {{kCurrencyWords, 9},
                                                       {kUnitWords, 56},
                                                       {kTimeUnitWords, 13},
                                                       {kDayPeriodWords, 15},
                                                       {kSuffixedDayPeriodWords, 8},
                                                       {kClockHourWords, 21},
                                                       {kDateWords, 59},
                                                       {kDurationWords, 20},
                                                       {kCardinalWords, 25},
                                                       {kOrdinalWords, 62},
                                                       {kFractionWords, 10},
                                                       {kAddressWords, 7}};
  for (const auto& [list, count] : expected) {
    const auto members = semantic_list_words(list);
    EXPECT_EQ(std::set<std::string_view>(members.begin(), members.end()).size(), count)
        << "list bit " << list;
  }
}

// Each bit in turn forms a one-bit WordList. That list must not be empty, and bits_of of each of
// its members must include the bit.
TEST(WordLists, EveryMemberIsFoundInItsList) {
  const WordLists& lists = semantic_words();
  for (std::size_t bit = 0; bit < kWordListCount; ++bit) {
    const auto list = static_cast<WordList>(1u << bit);
    ASSERT_FALSE(semantic_list_words(list).empty()) << bit;
    for (std::string_view word : semantic_list_words(list)) {
      EXPECT_NE(lists.bits_of(word) & list, 0u) << word;
    }
  }
}

// bits_of returns the union of every list that holds the word, so a word found in two lists
// carries both bits.
TEST(WordLists, MembershipIsExactBytes) {
  const WordLists& lists = semantic_words();
  EXPECT_EQ(lists.bits_of("سنتيم"), kCurrencyWords | kUnitWords);
  EXPECT_EQ(lists.bits_of("الرابعة"), kClockHourWords | kOrdinalWords);
  EXPECT_EQ(lists.bits_of("الليل"), kDayPeriodWords | kMidnightFollowers);
  // No normalization: another alef, a haraka, a tatweel or a trailing space is another word.
  for (std::string_view word : {"اورو", "دِرهم", "درهـم", "درهم ", "", "ذو", "الحجة"}) {
    EXPECT_EQ(lists.bits_of(word), 0u) << word;
  }
  // A mask with two bits names no single list, so asking for it gives no words.
  EXPECT_TRUE(semantic_list_words(static_cast<WordList>(kCurrencyWords | kUnitWords)).empty());
}

}  // namespace
}  // namespace lisanet
