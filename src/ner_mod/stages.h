// The steps of one recognition run over routed tokens and their label slots. Tokens and slots are
// parallel lists of equal length; the group counter is shared by seeding and all eight stages.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/knowledge.h"
#include "common/profile.h"
#include "ner_mod/ner.h"
#include "ner_mod/triggers.h"
#include "router/morphology.h"

namespace lisanet {

// The routed tokens of one run, with what the trigger lists say about each token, looked up once.
class Tokens {
 public:
  // knowledge and profile: what the stages consult and by which rules (the gazetteer stages read
  // knowledge.gazetteers, and chat rules chat_tables(knowledge)).
  Tokens(std::span<const WordAnalysis> words, const Knowledge& knowledge, Profile profile);
  std::size_t size() const { return words_.size(); }
  std::span<const WordAnalysis> words() const { return words_; }
  std::string_view text(std::size_t i) const { return words_[i].token; }
  std::string_view alt(std::size_t i) const { return stem_or_text(words_[i]); }
  // Whether alt can differ from text: a test that holds for the text holds for alt then too.
  bool has_stem(std::size_t i) const { return words_[i].stem.has_value(); }
  TriggerFlags flags(std::size_t i) const { return flags_[i]; }
  // gazetteer_hits of the text and of alt together, looked up on first use (only tokens still
  // unlabelled when the gazetteer stages run are ever asked).
  std::uint8_t gazetteer_hits(std::size_t i) const;
  const Gazetteers& gazetteer_sets() const { return knowledge_.gazetteers; }
  const Knowledge& knowledge() const { return knowledge_; }
  Profile profile() const { return profile_; }

 private:
  static constexpr std::uint8_t kNotLookedUp = 0x80;
  std::span<const WordAnalysis> words_;
  std::vector<TriggerFlags> flags_;
  mutable std::vector<std::uint8_t> gazetteer_hits_;
  const Knowledge& knowledge_;
  Profile profile_;
};

using Slots = std::span<LabelSlot>;

// Each token whose semantic label is one of SEED_LABELS gets that label at 0.95 and its own group.
void seed_semantic_labels(std::span<const WordAnalysis> tokens, Slots slots, std::int32_t& counter);
// Adjacent slots with equal labels take the group of the first of their run.
void merge_seeds(Slots slots);

// Trigger stages, in pipeline order. Each labels only the tokens its rules allow it to take and
// takes its trigger back when nothing suitable follows.
//
// A title, then up to two names with connectors between them, as "PERSON" (0.9 trigger, 0.8
// followers); connectors after the last name are given back, and a title without a name is no
// entity. Followers seeded "ORDINAL", "CARDINAL", "FRACTION", "TIME" or "DATE" are taken over.
void tag_titled_persons(const Tokens& tokens, Slots slots, std::int32_t& counter);
// A street or building word, then one to three followers, as "LOC" (0.85, 0.75). The trigger may
// carry "ADDRESS" (taken over) or "LOC"; followers may carry "CARDINAL" or "DECIMAL". A trigger
// without a follower ends with an empty slot, whatever it carried before.
void tag_street_locations(const Tokens& tokens, Slots slots, std::int32_t& counter);
// An organization word, then one or two unlabelled followers, as "ORG" (0.85, 0.75).
void tag_organizations(const Tokens& tokens, Slots slots, std::int32_t& counter);
// A facility or institution word, then up to two followers, as "FACILITY" (0.85, 0.75); an
// institution followed by a qualifier becomes "ORG". A lone facility word that is its own stem and
// does not follow a preposition is dropped.
void tag_facilities(const Tokens& tokens, Slots slots, std::int32_t& counter);
// An event word, then one or two unlabelled followers, as "EVENT" (0.85, 0.75).
void tag_events(const Tokens& tokens, Slots slots, std::int32_t& counter);

// Gazetteer stages over the gazetteers of the tokens' knowledge; they label unlabelled tokens only.
//
// First names as "PERSON" (0.7); a second name right after joins the first unless it starts with
// "و"; at most two names per entity.
void tag_named_persons(const Tokens& tokens, Slots slots, std::int32_t& counter);
// Places as "LOC" (0.7): single tokens through their prefixes, then names of two to four words
// joined exactly (longest first).
void tag_places(const Tokens& tokens, Slots slots, std::int32_t& counter);
// Nationality, language and religion terms as "MISC" (0.8), one entity per token.
void tag_misc(const Tokens& tokens, Slots slots, std::int32_t& counter);

// The eight stages above, in pipeline order; in the chat profile, run_chat_stages instead.
void run_stages(const Tokens& tokens, Slots slots, std::int32_t& counter);

// The chat profile's stages (chat_stages.cc), over chat_tables(tokens.knowledge()): trigger words
// with a named head, then the chat gazetteer's names where the context says a name is meant, then
// tag_misc. A name's proclitic is left outside its entity (LabelSlot::clitic_points).
void run_chat_stages(const Tokens& tokens, Slots slots, std::int32_t& counter);

// Runs of equal label and group become entities; every token gets its tag. The token texts are
// moved into the tags.
NerOutput assemble_output(std::vector<WordAnalysis>&& tokens, std::span<const LabelSlot> slots);

}  // namespace lisanet
