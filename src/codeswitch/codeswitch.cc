/*
 * Assigns a language to each routed word, groups neighbouring tokens of one language into spans
 * with offsets, and gives each language's share of the tokens as a rounded percentage.
 * identify_token picks the language from the word's semantic label, then its lexicon entries, then
 * its script, and sets a confidence to match. For profiles other than chat, identify_languages
 * routes the phrase and, for Latin or mixed script, its Arabizi conversion too, and keeps the
 * routing the rule below prefers. Chat phrases go to identify_chat_languages.
 */
#include "codeswitch/codeswitch.h"

#include <algorithm>
#include <cmath>

#include "common/utf8.h"
#include "router/router.h"
#include "script/arabizi.h"
#include "script/script.h"
#include "semantics/semantics.h"

namespace lisanet {
namespace {

constexpr std::string_view kDarija = "darija";
constexpr std::string_view kNum = "num";
constexpr std::string_view kPunct = "punct";
constexpr std::string_view kOther = "other";
constexpr std::string_view kUnknown = "unknown";

bool has_arabic_script_char(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (is_arabic_script_char(next_code_point(text, i))) return true;
  }
  return false;
}

// The language a semantic label decides, or nothing for a label outside the table.
std::optional<std::string_view> language_of_label(std::string_view label,
                                                  const WordAnalysis& record) {
  struct Rule {
    std::string_view label;
    std::string_view lang;
    bool entries_first;  // the first entry's language wins when the token has entries
  };
  static constexpr Rule kRules[] = {
      {kLabelUrl, kOther, false},     {kLabelPhone, kOther, false},   {kLabelEmail, kOther, false},
      {kLabelPunct, kPunct, false},   {kLabelCardinal, kNum, false},  {kLabelFraction, kNum, false},
      {kLabelDecimal, kNum, false},   {kLabelOrdinal, kNum, false},   {kLabelPercent, kNum, false},
      {kLabelMoney, kNum, true},      {kLabelTime, kDarija, true},    {kLabelDate, kDarija, true},
      {kLabelMeasure, kDarija, true}, {kLabelAddress, kDarija, true},
  };
  // The first rule with this label decides. A label not in the table returns nothing, so
  // language_of falls back to the entries.
  for (const Rule& rule : kRules) {
    if (rule.label != label) continue;
    if (rule.entries_first && !record.entries.empty()) return record.entries.front().lang;
    return rule.lang;
  }
  return std::nullopt;
}

// Decides in this order: a label from the table; no entries, which gives Darija if any character
// is Arabic-script and unknown otherwise; the Darija preference below; the first entry's language.
// A word with a single entry keeps that entry's language even when it is Arabic-script.
std::string_view language_of(const WordAnalysis& record) {
  if (record.semantic) {
    if (auto lang = language_of_label(*record.semantic, record)) return *lang;
  }
  const auto& entries = record.entries;
  if (entries.empty()) return has_arabic_script_char(record.token) ? kDarija : kUnknown;
  // An Arabic-script word that is also a Darija word reads as Darija, whatever comes first.
  if (entries.size() >= 2 && has_arabic_script_char(record.token) &&
      std::any_of(entries.begin(), entries.end(),
                  [](const Entry& e) { return e.lang == kDarija; })) {
    return kDarija;
  }
  return entries.front().lang;
}

}  // namespace

// The share, from 0 to 1, of records with at least one entry. The max with 1 makes an empty
// routing give 0 instead of dividing by zero.
double found_share(std::span<const WordAnalysis> routing) {
  const auto found = std::count_if(routing.begin(), routing.end(),
                                   [](const WordAnalysis& r) { return !r.entries.empty(); });
  return static_cast<double>(found) / static_cast<double>(std::max<std::size_t>(routing.size(), 1));
}

bool has_digit_2_to_9(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '2' && c <= '9'; });
}

namespace {

// count / n as a percentage with two decimals, computed in exactly this order so that results
// match to the last bit: divide, times 100, times 100, round half away from zero, divide by 100.
double rounded_percent(std::size_t count, std::size_t n) {
  // Example: count 1 and n 3 give 0.333…, which is 3333.33… after both multiplications, rounds to
  // 3333 and returns 33.33. n must be above zero.
  double share = static_cast<double>(count) / static_cast<double>(n);
  share *= 100.0;
  share *= 100.0;
  return std::round(share) / 100.0;
}

}  // namespace

LangToken identify_token(const WordAnalysis& record) {
  const std::string_view lang = language_of(record);
  std::optional<std::string_view> latin;
  if (!record.entries.empty() && record.entries.front().latin_word) {
    latin = *record.entries.front().latin_word;
  }
  // num, punct and other are certain and unknown gets 0.0. A word with entries takes the router's
  // confidence. A Darija choice without entries, from a label or from the script, gets 0.5 when it
  // holds an Arabic-script character and 0.0 otherwise.
  double confidence;
  if (lang == kNum || lang == kPunct || lang == kOther) {
    confidence = 1.0;
  } else if (lang == kUnknown) {
    confidence = 0.0;
  } else if (!record.entries.empty()) {
    confidence = record.confidence;
  } else {
    confidence = has_arabic_script_char(record.token) ? 0.5 : 0.0;
  }
  return LangToken{record.token, record.index, lang, latin, confidence};
}

std::vector<LangSpan> language_spans(std::span<const LangToken> tokens,
                                     std::span<const WordAnalysis> routing) {
  std::vector<LangSpan> spans;
  std::size_t s = 0;
  // j runs one past the last token so that the final run is flushed. When the language changes at
  // j, tokens s to j-1 become one span. For example, darija, darija, fr gives spans over tokens
  // 0–1 and 2. No tokens gives no spans. routing is read at the same indices, so it must be at
  // least as long as tokens.
  for (std::size_t j = 1; j <= tokens.size(); ++j) {
    if (j < tokens.size() && tokens[j].lang == tokens[s].lang) continue;
    LangSpan span{{}, tokens[s].lang, routing[s].char_offset, 0};
    for (std::size_t k = s; k < j; ++k) {
      if (k > s) span.text.push_back(' ');
      span.text += tokens[k].token;
    }
    // The routed token's own text: a token's text may be a reading of it (a converted word).
    span.end = routing[j - 1].char_offset + code_point_count(routing[j - 1].token);
    spans.push_back(std::move(span));
    s = j;
  }
  return spans;
}

LangStats language_stats(std::span<const LangToken> tokens) {
  LangStats stats;
  if (tokens.empty()) return stats;
  struct Counter {
    std::string_view lang;
    double LangStats::*field;
    std::size_t count = 0;
  };
  Counter counters[] = {
      {kDarija, &LangStats::darija}, {"fr", &LangStats::fr},          {"en", &LangStats::en},
      {"es", &LangStats::es},        {kNum, &LangStats::num},         {kPunct, &LangStats::punct},
      {kOther, &LangStats::other},   {kUnknown, &LangStats::unknown},
  };
  for (const LangToken& t : tokens) {
    // "unknown" and any language the lexicon names beyond these count as unknown.
    Counter* hit = &counters[7];
    for (Counter& c : counters) {
      if (c.lang == t.lang) {
        hit = &c;
        break;
      }
    }
    ++hit->count;
  }
  // Each share is rounded on its own, so the sum can miss 100 a little: three tokens in three
  // languages give 33.33 each.
  for (const Counter& c : counters) stats.*c.field = rounded_percent(c.count, tokens.size());
  return stats;
}

CodeSwitchResult identify_languages(std::string_view phrase, const Knowledge& knowledge,
                                    Profile profile) {
  if (profile == Profile::kChat) return identify_chat_languages(phrase, knowledge);
  const RouterOptions options;
  std::vector<WordAnalysis> routing = route_words(knowledge, profile, phrase, options);
  const Script script = detect_script(phrase);
  // The converted routing wins only when it finds strictly more words and either the phrase has a
  // digit from 2 to 9, or the conversion finds at least half while the phrase finds under a fifth.
  // Example: 0.1 before and 0.6 after switches. 0.3 before and 0.9 after, with no such digit, does
  // not.
  if (script == Script::kLatin || script == Script::kMixed) {
    const bool has_digit = has_digit_2_to_9(phrase);
    std::string converted_text = arabizi_to_arabic(phrase, knowledge, profile);
    std::vector<WordAnalysis> converted = route_words(knowledge, profile, converted_text, options);
    const double found_phrase = found_share(routing);
    const double found_converted = found_share(converted);
    if ((has_digit || (found_converted >= 0.5 && found_phrase < 0.2)) &&
        found_converted > found_phrase) {
      // From here on, the tokens, spans and offsets are those of the converted text, not the
      // phrase.
      routing = std::move(converted);
    }
  }
  return language_result(routing, routing);
}

// readings supply each token's text and language, and routing supplies the offsets, both read at
// the same index.
CodeSwitchResult language_result(std::span<const WordAnalysis> readings,
                                 std::span<const WordAnalysis> routing) {
  CodeSwitchResult result;
  result.tokens.reserve(readings.size());
  for (const WordAnalysis& record : readings) result.tokens.push_back(identify_token(record));
  result.spans = language_spans(result.tokens, routing);
  result.stats = language_stats(result.tokens);
  return result;
}

}  // namespace lisanet
