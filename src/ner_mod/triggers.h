// Trigger words and word tests of the entity stages. Every comparison is byte for byte: no case
// folding and no orthographic normalization (a list word spelled with "ا" does not match "أ").
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/knowledge.h"
#include "router/morphology.h"

namespace lisanet {

// One of the trigger word lists.
using TriggerList = std::span<const std::string_view>;

// The matched stem when the token has one, otherwise the token's text.
std::string_view stem_or_text(const WordAnalysis& token);

// What the lists of data/trigger_words.json say about the word (WordFlag bits; 0 for a word in no
// list): one probe of trigger_words(), whose table holds every form a list matches.
std::uint32_t word_flags(std::string_view word);
// word_flags plus kPunctStart.
std::uint32_t text_flags(std::string_view text);

// A token's bits: of its text, and of stem_or_text (the same bits when it has no stem).
struct TriggerFlags {
  std::uint32_t text = 0;
  std::uint32_t alt = 0;
};
TriggerFlags trigger_flags(const WordAnalysis& token);

// A boundary word, "و" or "أو", or a text whose first character is punctuation (only the first
// character counts). The empty text is not a boundary.
bool is_boundary_token(std::string_view text);
inline bool is_boundary(TriggerFlags f) { return (f.text & (kBoundaryWord | kPunctStart)) != 0; }

// Token tests: a tolerant match of the text, or exact membership of stem_or_text.
inline bool is_title(TriggerFlags f) { return (f.text & kTitleTolerant) || (f.alt & kTitleExact); }
// Building words count by text only.
inline bool is_street_trigger(TriggerFlags f) {
  return (f.text & (kStreetTolerant | kBuildingTolerant)) || (f.alt & kStreetExact);
}
inline bool is_org_word(TriggerFlags f) { return (f.text & kOrgTolerant) || (f.alt & kOrgExact); }
inline bool is_event_word(TriggerFlags f) {
  return (f.text & kEventTolerant) || (f.alt & kEventExact);
}
// A facility or institution word.
inline bool is_facility_trigger(TriggerFlags f) {
  return (f.text & (kFacilityTolerant | kInstitutionTolerant)) ||
         (f.alt & (kFacilityExact | kInstitutionExact));
}
inline bool is_title(const WordAnalysis& t) { return is_title(trigger_flags(t)); }
inline bool is_street_trigger(const WordAnalysis& t) { return is_street_trigger(trigger_flags(t)); }
inline bool is_org_word(const WordAnalysis& t) { return is_org_word(trigger_flags(t)); }
inline bool is_event_word(const WordAnalysis& t) { return is_event_word(trigger_flags(t)); }
inline bool is_facility_trigger(const WordAnalysis& t) {
  return is_facility_trigger(trigger_flags(t));
}

// The word tolerant-matches INSTITUTION_WORDS.
bool is_institution_word(std::string_view word);

// A qualifier, with or without its article, and with or without a final "ة" (الوطنية, وطني). A
// leading "و" is never removed.
bool is_org_qualifier(std::string_view word);

// i > 0 and token i-1's text is one of FACILITY_PREPOSITIONS.
bool follows_facility_preposition(std::span<const WordAnalysis> tokens, std::size_t i);

}  // namespace lisanet
