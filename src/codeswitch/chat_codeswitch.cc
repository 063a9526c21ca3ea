// The chat profile's code-switch analysis: every chat token of the phrase, in order, with the
// phrase's own offsets. Whatever a token is read as (a Latin-script word as Arabizi Darija, French,
// English or Spanish), it is read in place, so the result has exactly the tokens of the chat
// tokenizer.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codeswitch/codeswitch.h"
#include "common/utf8.h"
#include "router/router.h"
#include "script/chat_arabizi.h"
#include "script/script.h"
#include "semantics/semantics.h"
#include "tokenizer/tokenizer.h"

namespace lisanet {
namespace {

constexpr Profile kChat = Profile::kChat;

bool is_punct_token(std::string_view text) {
  if (text.empty()) return false;
  std::size_t i = 0;
  return is_punct_char(next_code_point(text, i)) && i == text.size();
}

// The confidence of a foreign word read from the word lists.
constexpr double kForeignConfidence = 0.8;
constexpr std::string_view kUnknown = "unknown";

// Laughter in Arabic letters (ههههه, ههاهاها): not a word of any language.
bool is_arabic_laughter(std::string_view word) {
  constexpr char32_t kHeh = 0x0647;
  constexpr char32_t kAlef = 0x0627;
  std::size_t heh = 0;
  std::size_t letters = 0;
  for (std::size_t i = 0; i < word.size();) {
    const char32_t c = next_code_point(word, i);
    if (c != kHeh && c != kAlef) return false;
    heh += c == kHeh;
    ++letters;
  }
  return heh >= 3 && heh * 2 >= letters;
}

// The loan readings of a word, of its core without the emoji glued to it, or of that core
// without one proclitic (و ف ب ل ك: بالطوموبيل, فالتيليفون).
std::optional<std::span<const Entry>> find_loan(const MasterLexicon& loans, std::string_view word) {
  const std::string_view core = split_symbols(word).core;
  if (auto found = loans.find(core)) return found;
  constexpr std::string_view kProclitics[] = {"\u0648", "\u0641", "\u0628", "\u0644",
                                              "\u0643"};
  for (const std::string_view proclitic : kProclitics) {
    if (core.size() > proclitic.size() + 4 && core.starts_with(proclitic)) {
      return loans.find(core.substr(proclitic.size()));
    }
  }
  return std::nullopt;
}

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (static_cast<unsigned char>(c - 'A') < 26) c = static_cast<char>(c + 32);
  }
  return lower;
}

}  // namespace

// Every token is read on its own, in the line's context: a Latin-script Darija word or name is
// spelled in Arabic script and looked up under that spelling, which becomes its token text; a
// French, English or Spanish word keeps its text and takes its language; a non-word and every
// other token are read as they stand. Offsets are always those of the phrase.
CodeSwitchResult identify_chat_languages(std::string_view phrase, const Knowledge& knowledge) {
  const RouterOptions options;
  const std::vector<WordAnalysis> routing = route_words(knowledge, kChat, phrase, options);
  const std::size_t n = routing.size();
  std::vector<std::string> lowered(n);
  std::vector<std::string_view> words(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (is_punct_token(routing[i].token)) continue;  // marked by the tokenizer
    lowered[i] = ascii_lower(routing[i].token);
    words[i] = lowered[i];
  }
  std::vector<LatinWordClass> classes(n);
  std::vector<std::string_view> dictionary_spellings(n);
  classify_latin_words(words, knowledge, classes, dictionary_spellings);

  std::vector<WordAnalysis> readings;
  readings.reserve(n);
  bool converted = false;
  std::string spelling;
  for (std::size_t i = 0; i < n; ++i) {
    const WordAnalysis& record = routing[i];
    if (classes[i] != LatinWordClass::kDarija) {
      readings.push_back(record);
      continue;
    }
    // The core is looked up; the symbols glued to it stay in the token's text.
    const WordParts parts = split_symbols(words[i]);
    spelling.assign(parts.before);
    const std::size_t core = spelling.size();
    append_darija_spelling(parts.core, dictionary_spellings[i], knowledge, spelling);
    WordAnalysis& reading = readings.emplace_back(
        lookup_word(knowledge, kChat, std::string_view(spelling).substr(core),
                    options.disable_lexicon, options.disable_morphology));
    spelling += parts.after;
    reading.token = spelling;
    reading.index = record.index;
    reading.char_offset = record.char_offset;
    converted = true;
  }
  if (converted) add_semantic_labels(readings, knowledge, kChat, options);

  const ChatKnowledge& chat = chat_tables(knowledge);
  CodeSwitchResult result;
  result.tokens.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    LangToken& token = result.tokens.emplace_back(identify_token(readings[i]));
    if (const std::string_view code = latin_class_code(classes[i]); !code.empty()) {
      token.lang = code;
      token.latin = std::nullopt;
      token.confidence = kForeignConfidence;
    } else if (classes[i] == LatinWordClass::kNone &&
               is_arabic_laughter(split_symbols(routing[i].token).core)) {
      token.lang = kUnknown;
      token.latin = std::nullopt;
      token.confidence = 0.0;
    } else if (classes[i] == LatinWordClass::kNone && readings[i].entries.empty() &&
               !readings[i].semantic) {
      // An Arabic-script French or Spanish loan the lexicon does not know.
      if (const auto loan = find_loan(chat.loans, readings[i].token); loan && !loan->empty()) {
        token.lang = loan->front().lang;
        token.latin = loan->front().latin_word;
        token.confidence = kForeignConfidence;
      }
    }
  }
  result.spans = language_spans(result.tokens, routing);
  result.stats = language_stats(result.tokens);
  return result;
}

}  // namespace lisanet
