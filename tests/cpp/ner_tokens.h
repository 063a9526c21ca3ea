// Hand-made routed token lists and compact dumps for the entity-recognition tests.
//
// A token list is written as one string of space-separated tokens, each "text", "text#LABEL" (a
// semantic label) or "text=stem" (a hit through a variant with that matched stem), or both as
// "text=stem#LABEL". Offsets are those of the tokens joined by single spaces.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.h"
#include "ner_mod/ner.h"
#include "ner_mod/stages.h"
#include "semantics/semantics.h"

namespace lisanet::testing {

// The semantic labels as the router stores them: views of static strings.
inline std::string_view static_label(std::string_view label) {
  static constexpr std::string_view kAll[] = {
      kLabelPunct,   kLabelEmail,   kLabelUrl,      kLabelPhone,   kLabelPercent,
      kLabelDate,    kLabelDecimal, kLabelCardinal, kLabelTime,    kLabelMoney,
      kLabelMeasure, kLabelAddress, kLabelOrdinal,  kLabelFraction};
  for (std::string_view known : kAll) {
    if (known == label) return known;
  }
  return "UNKNOWN-LABEL";
}

inline std::vector<WordAnalysis> routed(std::string_view tokens_text) {
  std::vector<WordAnalysis> tokens;
  std::istringstream in{std::string(tokens_text)};
  std::string item;
  std::uint64_t offset = 0;
  while (in >> item) {
    WordAnalysis& t = tokens.emplace_back();
    if (const auto hash = item.find('#'); hash != std::string::npos) {
      t.semantic = static_label(std::string_view(item).substr(hash + 1));
      item.resize(hash);
    }
    if (const auto eq = item.find('='); eq != std::string::npos) {
      t.stem = StemInfo{item.substr(eq + 1), std::nullopt, std::nullopt, false};
      item.resize(eq);
    }
    t.token = item;
    t.index = tokens.size() - 1;
    t.char_offset = offset;
    offset += code_point_count(t.token) + 1;
  }
  return tokens;
}

// "TYPE(text)confidence" per entity, joined by " | "; the empty string when there are none.
inline std::string dump(const NerOutput& out) {
  std::ostringstream s;
  for (const NerEntity& e : out.entities) {
    if (&e != &out.entities.front()) s << " | ";
    s << e.entity_type << '(' << e.text << ')' << e.confidence;
  }
  return s.str();
}

// Seeds the slots from the semantic labels (with the seed merge), runs one stage and assembles.
using Stage = void (*)(const Tokens&, Slots, std::int32_t&);
inline NerOutput run_one_stage(std::string_view tokens_text, Stage stage) {
  std::vector<WordAnalysis> tokens = routed(tokens_text);
  std::vector<LabelSlot> slots(tokens.size());
  std::int32_t counter = 0;
  seed_semantic_labels(tokens, slots, counter);
  merge_seeds(slots);
  stage(Tokens(tokens, shipped_knowledge(), Profile::kReference), slots, counter);
  return assemble_output(std::move(tokens), slots);
}

}  // namespace lisanet::testing
