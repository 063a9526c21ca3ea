#include "semantics/semantics.h"

#include <cstddef>
#include <cstdint>

#include "common/knowledge.h"
#include "semantics/patterns.h"

namespace lisanet {
namespace {

constexpr std::string_view kTaMarbuta = "ة";

bool is_number(const Label& label) { return label == kLabelCardinal || label == kLabelDecimal; }

// The context rules for one token that pass 1 left unlabelled. The first rule whose trigger
// holds decides, even when it then labels nothing. A rule may relabel the previous token, and
// the particle, hour-word and midnight rules also label the next one, which the caller then skips.
class ContextRules {
 public:
  ContextRules(const WordLists& lists, std::span<const std::string_view> texts,
               std::vector<Label>& labels)
      : lists_(lists), texts_(texts), labels_(labels) {}

  void apply(std::size_t i) {
    const std::uint32_t in = lists_.bits_of(texts_[i]);
    Label& self = labels_[i];
    Label* const prev = i > 0 ? &labels_[i - 1] : nullptr;
    Label* const next = i + 1 < texts_.size() ? &labels_[i + 1] : nullptr;
    const auto prev_is_number = [&] { return prev != nullptr && is_number(*prev); };

    // "two hours", "half an hour": the count before a time unit is part of the time.
    if (in & kTimeUnitWords) {
      self = kLabelTime;
      if (prev != nullptr && (is_number(*prev) || *prev == kLabelFraction)) *prev = kLabelTime;
      return;
    }
    // "3 ديال الليل" (three of the night).
    if (in & kGenitiveParticles) {
      if (prev_is_number() && next != nullptr && in_list(i + 1, kDayPeriodWords)) {
        *prev = self = *next = kLabelTime;
      }
      return;
    }
    // "5 دالليل", or the suffixed day period alone.
    if (in & kSuffixedDayPeriodWords) {
      self = kLabelTime;
      if (prev_is_number()) *prev = kLabelTime;
      return;
    }
    // "8 الصباح"; a day period alone says nothing about a clock time.
    if (in & kDayPeriodWords) {
      if (prev_is_number()) *prev = self = kLabelTime;
      return;
    }
    // "الساعة 10" (at ten o'clock).
    if (in & kHourWords) {
      if (next != nullptr && is_number(*next)) self = *next = kLabelTime;
      return;
    }
    // "منتصف الليل" (midnight), "منتصف النهار" (midday).
    if ((in & kMidnightWords) && next != nullptr) {
      if (in_list(i + 1, kMidnightFollowers)) self = *next = kLabelTime;
      return;
    }
    // A clock-hour word is read as a time only where a clock time is plausible. Four of them are
    // ordinal words too; this rule comes first, so they are never read as ordinals.
    if (in & kClockHourWords) {
      if (i == 0 || in_list(i - 1, kBeforeClockHourWords) ||
          (next != nullptr && in_list(i + 1, kGenitiveParticles | kDayPeriodWords |
                                                 kTimeFractionWords | kSuffixedDayPeriodWords))) {
        self = kLabelTime;
      }
      return;
    }
    // "الجوج ونص" (half past two), "2 وربع".
    if (prev != nullptr && (*prev == kLabelTime || is_number(*prev)) && (in & kTimeFractionWords)) {
      *prev = self = kLabelTime;
      return;
    }
    // "20 درهم". "سنتيم" is a unit word too: as this rule comes first, it reads as money.
    if (in & kCurrencyWords) {
      self = kLabelMoney;
      if (prev_is_number()) *prev = kLabelMoney;
      return;
    }
    // "2.5 كيلو".
    if (in & kUnitWords) {
      self = kLabelMeasure;
      if (prev_is_number()) *prev = kLabelMeasure;
      return;
    }
    // "3 سنين"; a duration word alone is not a date.
    if (in & kDurationWords) {
      if (prev_is_number()) *prev = self = kLabelDate;
      return;
    }
    // "15 مارس"; a decimal before a date word is left alone.
    if (in & kDateWords) {
      self = kLabelDate;
      if (prev != nullptr && *prev == kLabelCardinal) *prev = kLabelDate;
      return;
    }
    if (in & kAddressWords) {
      self = kLabelAddress;
    } else if (in & kOrdinalWords) {
      self = kLabelOrdinal;
    } else if (in & kFractionWords) {
      self = kLabelFraction;
    } else if (in & kCardinalWords) {
      self = kLabelCardinal;
    }
  }

 private:
  // Neighbours are looked up only when a rule needs them, so a plain word costs one look-up.
  bool in_list(std::size_t j, std::uint32_t lists) const {
    return (lists_.bits_of(texts_[j]) & lists) != 0;
  }

  const WordLists& lists_;
  std::span<const std::string_view> texts_;
  std::vector<Label>& labels_;
};

// A number written in digits or a cardinal word, not one of the words that also mean "a" or
// "someone".
bool is_count(const Knowledge& knowledge, std::string_view text) {
  if (is_number(pattern_label(text))) return true;
  return (knowledge.semantic_words.bits_of(text) & kCardinalWords) &&
         !(chat_tables(knowledge).context_words.bits_of(text) & kIndefiniteNumbers);
}

// Chat reads a fraction word, a unit word and "واحد" as numbers only beside a number: alone,
// خمس is "five" more often than "a fifth", نص is "text", تمن "price", درجة a degree of anything,
// and واحد الفيديو is "a video". The label they had from the rules above is dropped there.
void drop_numbers_without_context(std::span<const std::string_view> texts,
                                  const Knowledge& knowledge, std::vector<Label>& labels) {
  const WordLists& context = chat_tables(knowledge).context_words;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const Label label = labels[i];
    if (!label) continue;
    std::uint32_t needs = 0;
    if (*label == kLabelFraction) needs = kFractionWords;
    if (*label == kLabelMeasure) needs = kUnitWords;
    const bool indefinite =
        *label == kLabelCardinal && (context.bits_of(texts[i]) & kIndefiniteNumbers);
    if (!indefinite && !(needs && (knowledge.semantic_words.bits_of(texts[i]) & needs))) continue;
    const bool beside_number = (i > 0 && is_count(knowledge, texts[i - 1])) ||
                               (i + 1 < texts.size() && is_count(knowledge, texts[i + 1]));
    // The feminine "one" after a feminine noun is the numeral (مجموعة واحدة, one group).
    const bool agrees =
        indefinite && i > 0 && texts[i].ends_with(kTaMarbuta) && texts[i - 1].ends_with(kTaMarbuta);
    if (!beside_number && !agrees) labels[i].reset();
  }
}

}  // namespace

std::vector<Label> tag_semantics(std::span<const std::string_view> texts,
                                 const Knowledge& knowledge, Profile profile) {
  std::vector<Label> labels;
  labels.reserve(texts.size());
  for (std::string_view text : texts) labels.push_back(pattern_label(text));

  ContextRules rules(knowledge.semantic_words, texts, labels);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // A label present now came from pass 1 or from a rule of an earlier token reaching forward.
    if (!labels[i]) rules.apply(i);
  }
  if (profile == Profile::kChat) drop_numbers_without_context(texts, knowledge, labels);
  return labels;
}

}  // namespace lisanet
