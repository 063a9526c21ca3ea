// Named-entity recognition over one phrase: the records of a run, the options, and the two entry
// points (a phrase, or a token list the word router has already produced).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/knowledge.h"
#include "common/profile.h"
#include "router/morphology.h"
#include "router/router.h"
#include "semantics/semantics.h"

namespace lisanet {

// The six labels the stages give; the other labels of a result are the semantic labels that
// seeding copies (SEED_LABELS). All are views of static strings.
inline constexpr std::string_view kEntityPerson = "PERSON";
inline constexpr std::string_view kEntityLoc = "LOC";
inline constexpr std::string_view kEntityOrg = "ORG";
inline constexpr std::string_view kEntityFacility = "FACILITY";
inline constexpr std::string_view kEntityEvent = "EVENT";
inline constexpr std::string_view kEntityMisc = "MISC";

// The semantic labels that become entities: all but "PUNCT".
inline constexpr std::array<std::string_view, 13> SEED_LABELS = {
    kLabelUrl,     kLabelTime,     kLabelDate,    kLabelMoney,   kLabelPhone,
    kLabelEmail,   kLabelMeasure,  kLabelDecimal, kLabelOrdinal, kLabelPercent,
    kLabelAddress, kLabelCardinal, kLabelFraction};

// Every label an entity or a token tag can carry: the thirteen seeded semantic labels, then the six
// stage labels.
inline constexpr std::array<std::string_view, 19> ENTITY_LABELS = [] {
  std::array<std::string_view, 19> all{};
  std::size_t n = 0;
  for (std::string_view label : SEED_LABELS) all[n++] = label;
  for (std::string_view label :
       {kEntityPerson, kEntityLoc, kEntityOrg, kEntityFacility, kEntityEvent, kEntityMisc}) {
    all[n++] = label;
  }
  return all;
}();

// The working label of one token.
struct LabelSlot {
  std::optional<std::string_view> label;  // static storage
  double confidence = 0.0;
  std::int32_t group = -1;  // tokens of one entity share it; -1 when unlabelled
  // Code points of a proclitic at the start of the token that the entity leaves outside (بالرباط:
  // the entity is الرباط); set on an entity's first token by the chat profile only.
  std::uint8_t clitic_points = 0;

  bool empty() const { return !label.has_value(); }
  void set(std::string_view new_label, double new_confidence, std::int32_t new_group) {
    label = new_label;
    confidence = new_confidence;
    group = new_group;
    clitic_points = 0;
  }
  // Restores all four fields to their empty values.
  void clear() { *this = LabelSlot{}; }
};

struct NerOptions {
  RouterOptions router;               // passed unchanged to the word router
  bool disable_ner_triggers = false;  // skips the eight stages; seeding from semantic labels stays
};

struct NerEntity {
  std::string text;  // member token texts joined by one space (less a proclitic left outside)
  std::string_view entity_type;              // static storage
  std::vector<std::uint64_t> token_indices;  // contiguous, first to last
  std::uint64_t start = 0;  // char_offset of the first member (after a proclitic left outside)
  std::uint64_t end = 0;    // char_offset of the last member plus its length in code points
  double confidence = 0.0;  // the largest confidence among the members
};

struct NerTokenTag {
  std::string token;
  std::optional<std::string_view> ner_tag;  // the bare label; absent outside every entity
  std::uint64_t index = 0;                  // the routed token's index
};

struct NerOutput {
  std::vector<NerEntity> entities;  // ordered by first token
  std::vector<NerTokenTag> tokens;  // one per routed token, in token order
};

// Routes the phrase (route_words over the knowledge, in the profile, with options.router), then
// runs recognize_routed. Never fails on any text; an empty phrase gives two empty lists. In the
// chat profile the tokens are the chat tokens of the phrase and the offsets those of the phrase.
NerOutput recognize_entities(std::string_view phrase, const NerOptions& options,
                             const Knowledge& knowledge, Profile profile);

// The recognition steps after routing: seeding from semantic labels at 0.95, the seed merge, the
// eight stages in order (unless options.disable_ner_triggers), entity assembly and token tags.
// options.router is not read. The token texts are moved into the result.
NerOutput recognize_routed(std::vector<WordAnalysis>&& tokens, const NerOptions& options,
                           const Knowledge& knowledge, Profile profile);

// The caller's label filter: keeps, in order, exactly the entities whose type is one of labels, and
// clears every token tag that is not. Labels compare exactly (case-sensitive); duplicates and
// unknown labels are harmless. An entity survives whole or disappears.
void keep_labels(NerOutput& output, std::span<const std::string> labels);

}  // namespace lisanet
