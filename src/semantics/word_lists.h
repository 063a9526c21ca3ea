// The fixed Moroccan Arabic word lists of the semantic recognizers, and the one table that says
// which of them a token text belongs to.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/knowledge.h"

namespace lisanet {

// One bit per word list. The first twelve are the lists proper; the others hold the few fixed
// words that a single rule tests.
enum WordList : std::uint32_t {
  kCurrencyWords = 1u << 0,
  kUnitWords = 1u << 1,
  kTimeUnitWords = 1u << 2,
  kDayPeriodWords = 1u << 3,
  kSuffixedDayPeriodWords = 1u << 4,  // day periods with the genitive "د" joined in front
  kClockHourWords = 1u << 5,          // the hours one to eleven with the article
  kDateWords = 1u << 6,
  kDurationWords = 1u << 7,
  kCardinalWords = 1u << 8,
  kOrdinalWords = 1u << 9,
  kFractionWords = 1u << 10,
  kAddressWords = 1u << 11,
  kPercentWords = 1u << 12,          // the words for percent
  kTimeFractionWords = 1u << 13,     // "half", "quarter", ... joined to the conjunction "و"
  kGenitiveParticles = 1u << 14,     // "د", "ديال"
  kHourWords = 1u << 15,             // "the hour", in its two spellings
  kMidnightWords = 1u << 16,         // "منتصف" (middle), the start of midnight and midday
  kMidnightFollowers = 1u << 17,     // the words that complete it: night, the night, the day
  kBeforeClockHourWords = 1u << 18,  // prepositions that may stand before a clock hour
};

inline constexpr int kWordListCount = 19;

// The members of one list (a single bit), in their written order.
std::span<const std::string_view> word_list_members(WordList list);

// The table from every member of every list to the mask of the lists it is in: constant data laid
// out by the compiler, ready before the first call.
class WordLists {
 public:
  static const WordLists& get();

  // The lists that text is a member of (0 for none). Members compare byte for byte, so a
  // member with a space can never equal a single token.
  std::uint32_t lists_of(std::string_view text) const {
    const std::uint32_t* mask = table_.find(text);
    return mask == nullptr ? 0 : *mask;
  }

 private:
  constexpr explicit WordLists(StringTable<std::uint32_t> table) : table_(table) {}
  StringTable<std::uint32_t> table_;
};

}  // namespace lisanet
