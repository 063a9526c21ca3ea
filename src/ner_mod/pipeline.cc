/*
 * Runs recognition over routed tokens in a fixed order: semantic seeds, then the merge of adjacent
 * equal seeds, then the profile's stages, then assembly of entities and per-token tags. Each token
 * has one LabelSlot holding its working label. A single counter hands out group numbers to seeding
 * and to every stage, so groups never collide. Tokens wraps the routed words for the stages; it
 * computes trigger flags up front and gazetteer hits lazily.
 */
#include <algorithm>
#include <utility>

#include "common/utf8.h"
#include "ner_mod/gazetteers.h"
#include "ner_mod/ner.h"
#include "ner_mod/stages.h"

namespace lisanet {
namespace {

constexpr double kSeedConfidence = 0.95;

}  // namespace

Tokens::Tokens(std::span<const WordAnalysis> words, const Knowledge& knowledge, Profile profile)
    : words_(words),
      gazetteer_hits_(words.size(), kNotLookedUp),
      knowledge_(knowledge),
      profile_(profile) {
  flags_.reserve(words.size());
  for (const WordAnalysis& word : words) flags_.push_back(trigger_flags(word));
}

std::uint8_t Tokens::gazetteer_hits(std::size_t i) const {
  std::uint8_t& hits = gazetteer_hits_[i];
  if (hits == kNotLookedUp) {
    hits = lisanet::gazetteer_hits(knowledge_.gazetteers, text(i));
    // The alt lookup is skipped without a stem, since alt cannot differ from the text then.
    if (has_stem(i)) hits |= lisanet::gazetteer_hits(knowledge_.gazetteers, alt(i));
  }
  return hits;
}

void seed_semantic_labels(std::span<const WordAnalysis> tokens, Slots slots,
                          std::int32_t& counter) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].semantic) continue;
    const auto seed = std::find(SEED_LABELS.begin(), SEED_LABELS.end(), *tokens[i].semantic);
    if (seed == SEED_LABELS.end()) continue;
    // Each seed opens its own group. "PUNCT" and any label outside SEED_LABELS leave the slot
    // empty.
    slots[i].set(*seed, kSeedConfidence, counter++);
  }
}

void merge_seeds(Slots slots) {
  for (std::size_t i = 1; i < slots.size(); ++i) {
    // Walking left to right spreads one group down a run: three "CARDINAL" seeds in groups 4, 5
    // and 6 end as 4, 4 and 4.
    if (slots[i - 1].label && slots[i].label && *slots[i - 1].label == *slots[i].label) {
      slots[i].group = slots[i - 1].group;
    }
  }
}

void run_stages(const Tokens& tokens, Slots slots, std::int32_t& counter) {
  if (tokens.profile() == Profile::kChat) {
    run_chat_stages(tokens, slots, counter);
    return;
  }
  // Order matters because the gazetteer stages label only slots that are still empty, so every
  // trigger stage takes precedence over them.
  tag_titled_persons(tokens, slots, counter);
  tag_street_locations(tokens, slots, counter);
  tag_organizations(tokens, slots, counter);
  tag_facilities(tokens, slots, counter);
  tag_events(tokens, slots, counter);
  tag_named_persons(tokens, slots, counter);
  tag_places(tokens, slots, counter);
  tag_misc(tokens, slots, counter);
}

NerOutput assemble_output(std::vector<WordAnalysis>&& tokens, std::span<const LabelSlot> slots) {
  NerOutput out;
  const std::size_t n = tokens.size();
  for (std::size_t m = 0; m < n;) {
    if (slots[m].empty()) {
      ++m;
      continue;
    }
    std::size_t k = m + 1;
    while (k < n && slots[k].label == slots[m].label && slots[k].group == slots[m].group) ++k;
    NerEntity& entity = out.entities.emplace_back();
    entity.entity_type = *slots[m].label;
    entity.token_indices.reserve(k - m);
    // A proclitic left outside: its bytes are skipped in the text, its code points in the start.
    std::size_t clitic_bytes = 0;
    for (std::uint8_t c = 0; c < slots[m].clitic_points; ++c) {
      next_code_point(tokens[m].token, clitic_bytes);
    }
    for (std::size_t t = m; t < k; ++t) {
      if (t > m) entity.text.push_back(' ');
      entity.text += std::string_view(tokens[t].token).substr(t == m ? clitic_bytes : 0);
      entity.token_indices.push_back(t);
      entity.confidence = std::max(entity.confidence, slots[t].confidence);
    }
    // Example: بالرباط at char_offset 10 with one clitic code point gives the text الرباط and a
    // start of 11.
    entity.start = tokens[m].char_offset + slots[m].clitic_points;
    entity.end = tokens[k - 1].char_offset + code_point_count(tokens[k - 1].token);
    m = k;
  }
  // Token texts are moved only here, after every entity text above has been copied from them.
  out.tokens.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    out.tokens.push_back(NerTokenTag{std::move(tokens[i].token), slots[i].label, tokens[i].index});
  }
  return out;
}

NerOutput recognize_routed(std::vector<WordAnalysis>&& tokens, const NerOptions& options,
                           const Knowledge& knowledge, Profile profile) {
  std::vector<LabelSlot> slots(tokens.size());
  std::int32_t counter = 0;
  seed_semantic_labels(tokens, slots, counter);
  merge_seeds(slots);
  if (!options.disable_ner_triggers) {
    // Tokens keeps a span over tokens, so the vector must not be moved until the stages have
    // finished.
    run_stages(Tokens(tokens, knowledge, profile), slots, counter);
  }
  return assemble_output(std::move(tokens), slots);
}

}  // namespace lisanet
