// Code-switch identification: a language for every token of a phrase, language spans and shares.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/knowledge.h"
#include "common/profile.h"
#include "router/morphology.h"

namespace lisanet {

struct LangToken {
  std::string token;      // the routed token's text
  std::uint64_t index;    // its position
  std::string_view lang;  // a lexicon language, "num", "punct", "other" or "unknown"
  std::optional<std::string_view> latin;  // latin_word of the first entry, if any
  double confidence;
};

struct LangSpan {
  std::string text;  // the span's token texts joined by single spaces
  std::string_view lang;
  std::uint64_t start;  // char_offset of the first token
  std::uint64_t end;    // char_offset of the last token plus its length in code points
};

// Percentages of the tokens per language, rounded to two decimals, in this order.
struct LangStats {
  double darija = 0.0, fr = 0.0, en = 0.0, es = 0.0, num = 0.0, punct = 0.0, other = 0.0,
         unknown = 0.0;
};

struct CodeSwitchResult {
  std::vector<LangSpan> spans;
  std::vector<LangToken> tokens;
  LangStats stats;
};

// The language of one routed record, its Latin form and confidence. The views point into the
// record's entries (owned by the lexicon) or at static labels.
LangToken identify_token(const WordAnalysis& record);

// Maximal runs of one language, and the share of each language. A span's text joins its tokens'
// texts; its offsets are those of the routed tokens (routing[i] is the token that tokens[i] reads:
// its char_offset and its own text's length give the span's start and end).
std::vector<LangSpan> language_spans(std::span<const LangToken> tokens,
                                     std::span<const WordAnalysis> routing);
LangStats language_stats(std::span<const LangToken> tokens);

// The whole analysis of a phrase in the profile.
//
// Reference: a Latin or mixed phrase is read as Arabizi (converted to Arabic script and routed
// again) when the lexicon finds a larger share of the converted tokens and either the phrase has a
// digit 2..9 or the converted share is at least 0.5 against below 0.2; offsets then count
// positions in the converted text.
//
// Chat (chat_codeswitch.cc): one token per chat token of the phrase, in order, with the offsets of
// the phrase itself, never more or fewer tokens. Each Latin-script word is classified in its line
// (classify_latin_words): a Darija word carries its Arabic-script spelling as its token text and
// the language its lookup gives (darija when the lexicon does not know it); a French, English or
// Spanish word keeps its text, with its language and confidence 0.8; a non-word keeps its text
// and the reference's label. Arabic-script laughter (ههههه) is unknown; an Arabic-script French or
// Spanish loan the lexicon does not know takes its language from the chat loan list.
CodeSwitchResult identify_languages(std::string_view phrase, const Knowledge& knowledge,
                                    Profile profile);

// Pieces of the analysis that both profiles use.
//
// The result of the records that decide each token's language (readings) and of the routed tokens
// they read (routing, for the offsets); readings[i] reads routing[i].
CodeSwitchResult language_result(std::span<const WordAnalysis> readings,
                                 std::span<const WordAnalysis> routing);
// The share of records that the lexicon found (with entries); 0 for none.
double found_share(std::span<const WordAnalysis> records);
// Whether the text has one of the ASCII digits 2 to 9 (Arabizi letters: 3 ع, 7 ح, 9 ق).
bool has_digit_2_to_9(std::string_view text);

// The chat profile's analysis (identify_languages with Profile::kChat).
CodeSwitchResult identify_chat_languages(std::string_view phrase, const Knowledge& knowledge);

}  // namespace lisanet
