#include "ner_mod/triggers.h"

#include <algorithm>
#include <string>

#include "common/utf8.h"
#include "ner_mod/word_index.h"
#include "tokenizer/tokenizer.h"

namespace lisanet {
namespace {

constexpr std::string_view kArticle = "ال";
constexpr std::string_view kAnd = "و";
constexpr std::string_view kOr = "أو";
constexpr std::string_view kTaMarbuta = "ة";

// The rest of word after prefix, when word starts with it.
bool strip(std::string_view word, std::string_view prefix, std::string_view& rest) {
  if (!word.starts_with(prefix)) return false;
  rest = word.substr(prefix.size());
  return true;
}

// Every word any list can match, with its bits. The tolerant forms of an entry e are e, "ال" + e,
// "و" + e, and e without its article: exactly the words that tolerant-match e.
class FlagTable {
 public:
  FlagTable() {
    add_list(TITLE_WORDS, kTitleTolerant, kTitleExact);
    add_list(STREET_WORDS, kStreetTolerant, kStreetExact);
    add_list(BUILDING_WORDS, kBuildingTolerant, 0);
    add_list(ORG_WORDS, kOrgTolerant, kOrgExact);
    add_list(EVENT_WORDS, kEventTolerant, kEventExact);
    add_list(FACILITY_WORDS, kFacilityTolerant, kFacilityExact);
    add_list(INSTITUTION_WORDS, kInstitutionTolerant, kInstitutionExact);
    for (std::string_view w : BOUNDARY_WORDS) add(std::string(w), kBoundaryWord);
    add(std::string(kAnd), kBoundaryWord);
    add(std::string(kOr), kBoundaryWord);
    for (std::string_view w : NAME_CONNECTORS) add(std::string(w), kConnector);
    for (std::string_view w : FACILITY_PREPOSITIONS) add(std::string(w), kFacilityPreposition);
    for (std::string_view q : QUALIFIER_WORDS) {
      add(std::string(q), kQualifier | kQualifierForm);
      add(std::string(kArticle) + std::string(q), kQualifierForm);
      std::string_view rest;
      if (strip(q, kArticle, rest)) add(std::string(rest), kQualifierForm);
    }
  }

  std::uint32_t find(std::string_view word) const { return index_.find(word); }

 private:
  void add(std::string word, std::uint32_t bits) { index_.add(std::move(word), bits); }
  void add_list(TriggerList list, std::uint32_t tolerant, std::uint32_t exact) {
    for (std::string_view e : list) {
      add(std::string(e), tolerant | exact);
      add(std::string(kArticle) + std::string(e), tolerant);
      add(std::string(kAnd) + std::string(e), tolerant);
      std::string_view rest;
      if (strip(e, kArticle, rest)) add(std::string(rest), tolerant);
    }
  }

  WordIndex<std::uint32_t> index_;
};

const FlagTable& flag_table() {
  static const FlagTable table;
  return table;
}

}  // namespace

std::string_view stem_or_text(const WordAnalysis& token) {
  return token.stem ? std::string_view(token.stem->matched_stem) : std::string_view(token.token);
}

std::uint32_t word_flags(std::string_view word) { return flag_table().find(word); }

std::uint32_t text_flags(std::string_view text) {
  std::uint32_t bits = word_flags(text);
  if (!text.empty()) {
    std::size_t i = 0;
    if (is_punct_char(next_code_point(text, i))) bits |= kPunctStart;
  }
  return bits;
}

TriggerFlags trigger_flags(const WordAnalysis& token) {
  TriggerFlags f;
  f.text = text_flags(token.token);
  f.alt = token.stem ? word_flags(token.stem->matched_stem) : f.text;
  return f;
}

bool is_boundary_token(std::string_view text) {
  return (text_flags(text) & (kBoundaryWord | kPunctStart)) != 0;
}

bool is_institution_word(std::string_view word) {
  return (word_flags(word) & kInstitutionTolerant) != 0;
}

bool is_org_qualifier(std::string_view word) {
  if (word_flags(word) & kQualifier) return true;
  const std::string_view w =
      word.ends_with(kTaMarbuta) ? word.substr(0, word.size() - kTaMarbuta.size()) : word;
  return (word_flags(w) & kQualifierForm) != 0;
}

bool follows_facility_preposition(std::span<const WordAnalysis> tokens, std::size_t i) {
  return i > 0 && i <= tokens.size() && (word_flags(tokens[i - 1].token) & kFacilityPreposition);
}

}  // namespace lisanet
