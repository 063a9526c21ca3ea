/*
 * Implements the trigger-word tests of the entity stages. Each test probes trigger_words() for a
 * word's bit set and masks the bits it needs. text_flags adds kPunctStart from the first code
 * point, and trigger_flags pairs the text's bits with the matched stem's bits.
 */
#include "ner_mod/triggers.h"

#include "common/knowledge.h"
#include "common/utf8.h"
#include "tokenizer/tokenizer.h"

namespace lisanet {
namespace {

constexpr std::string_view kTaMarbuta = "ة";

}  // namespace

std::string_view stem_or_text(const WordAnalysis& token) {
  return token.stem ? std::string_view(token.stem->matched_stem) : std::string_view(token.token);
}

std::uint32_t word_flags(std::string_view word) { return trigger_words().bits_of(word); }

std::uint32_t text_flags(std::string_view text) {
  std::uint32_t bits = word_flags(text);
  if (!text.empty()) {
    std::size_t i = 0;
    // Only the first code point is decoded; i is advanced but not used again.
    if (is_punct_char(next_code_point(text, i))) bits |= kPunctStart;
  }
  return bits;
}

TriggerFlags trigger_flags(const WordAnalysis& token) {
  TriggerFlags f;
  f.text = text_flags(token.token);
  // With no stem, the text's bits are reused instead of probing again.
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
  // A final ta marbuta is dropped before the form probe: "الوطنية" probes "الوطني".
  const std::string_view w =
      word.ends_with(kTaMarbuta) ? word.substr(0, word.size() - kTaMarbuta.size()) : word;
  return (word_flags(w) & kQualifierForm) != 0;
}

bool follows_facility_preposition(std::span<const WordAnalysis> tokens, std::size_t i) {
  // The i <= size check keeps tokens[i - 1] in range, and i == 0 gives false.
  return i > 0 && i <= tokens.size() && (word_flags(tokens[i - 1].token) & kFacilityPreposition);
}

}  // namespace lisanet
