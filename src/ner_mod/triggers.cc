#include "ner_mod/triggers.h"

#include "common/utf8.h"
#include "tokenizer/tokenizer.h"

namespace lisanet {
namespace {

constexpr std::string_view kArticle = "ال";
constexpr std::string_view kAnd = "و";
constexpr std::string_view kOr = "أو";
constexpr std::string_view kTaMarbuta = "ة";

// The rest of word after prefix, or nothing when word does not start with it.
bool strip(std::string_view word, std::string_view prefix, std::string_view& rest) {
  if (!word.starts_with(prefix)) return false;
  rest = word.substr(prefix.size());
  return true;
}

}  // namespace

bool in_list(std::string_view word, WordList list) {
  for (std::string_view entry : list) {
    if (entry == word) return true;
  }
  return false;
}

std::string_view stem_or_text(const WordAnalysis& token) {
  return token.stem ? std::string_view(token.stem->matched_stem) : std::string_view(token.token);
}

bool is_boundary_token(std::string_view text) {
  if (text.empty()) return false;
  if (in_list(text, BOUNDARY_WORDS) || text == kAnd || text == kOr) return true;
  std::size_t i = 0;
  return is_punct_char(next_code_point(text, i));
}

bool tolerant_match(std::string_view word, WordList list) {
  std::string_view without_article, without_and;
  const bool has_article = strip(word, kArticle, without_article);
  const bool has_and = strip(word, kAnd, without_and);
  for (std::string_view entry : list) {
    std::string_view entry_rest;
    if (word == entry || (has_article && without_article == entry) ||
        (has_and && without_and == entry) ||
        (strip(entry, kArticle, entry_rest) && entry_rest == word)) {
      return true;
    }
  }
  return false;
}

bool is_title(const WordAnalysis& token) {
  return tolerant_match(token.token, TITLE_WORDS) || in_list(stem_or_text(token), TITLE_WORDS);
}

bool is_street_trigger(const WordAnalysis& token) {
  return tolerant_match(token.token, STREET_WORDS) || tolerant_match(token.token, BUILDING_WORDS) ||
         in_list(stem_or_text(token), STREET_WORDS);
}

bool is_org_word(const WordAnalysis& token) {
  return tolerant_match(token.token, ORG_WORDS) || in_list(stem_or_text(token), ORG_WORDS);
}

bool is_event_word(const WordAnalysis& token) {
  return tolerant_match(token.token, EVENT_WORDS) || in_list(stem_or_text(token), EVENT_WORDS);
}

bool is_facility_trigger(const WordAnalysis& token) {
  const std::string_view alt = stem_or_text(token);
  return tolerant_match(token.token, FACILITY_WORDS) ||
         tolerant_match(token.token, INSTITUTION_WORDS) || in_list(alt, FACILITY_WORDS) ||
         in_list(alt, INSTITUTION_WORDS);
}

bool is_institution_word(std::string_view word) { return tolerant_match(word, INSTITUTION_WORDS); }

bool is_org_qualifier(std::string_view word) {
  if (in_list(word, QUALIFIER_WORDS)) return true;
  std::string_view w =
      word.ends_with(kTaMarbuta) ? word.substr(0, word.size() - kTaMarbuta.size()) : word;
  std::string_view w_rest;
  const bool w_has_article = strip(w, kArticle, w_rest);
  for (std::string_view entry : QUALIFIER_WORDS) {
    std::string_view entry_rest;
    // "ال" followed by w is an entry exactly when the entry minus its article is w.
    if (w == entry || (w_has_article && w_rest == entry) ||
        (strip(entry, kArticle, entry_rest) && entry_rest == w)) {
      return true;
    }
  }
  return false;
}

bool follows_facility_preposition(std::span<const WordAnalysis> tokens, std::size_t i) {
  return i > 0 && i <= tokens.size() && in_list(tokens[i - 1].token, FACILITY_PREPOSITIONS);
}

}  // namespace lisanet
