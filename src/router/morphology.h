// Morphological lookup: a word's readings, found directly or after removing one clitic prefix,
// one pronoun or negation suffix, or reading a final ta marbuta as ha.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/knowledge.h"
#include "common/profile.h"

namespace lisanet {

// How a variant of the word matched.
struct StemInfo {
  std::string matched_stem;                         // the lexicon key that was found
  std::optional<std::string_view> stripped_prefix;  // a member of PREFIXES (static storage)
  std::optional<std::string_view> stripped_suffix;  // a member of SUFFIXES (static storage)
  bool normalized;  // true exactly when only the final ta marbuta was replaced
};

// The analysis of one token.
struct WordAnalysis {
  std::string token;               // the word as looked up (never the stem)
  std::uint64_t index = 0;         // position in the phrase (set by the router)
  std::uint64_t char_offset = 0;   // offset in code points (set by the router)
  std::span<const Entry> entries;  // the matched headword's readings (owned by the lexicon)
  std::optional<StemInfo> stem;    // present for a hit through a variant
  std::optional<std::string_view> semantic;  // a semantic label (static storage), if any
  double confidence = 0.0;                   // 1.0, 0.95, 0.85, 0.7 or 0.0
};

// Looks the word up exactly as passed (no trimming or normalization) in knowledge.lexicon. Never
// fails.
WordAnalysis lookup_word(const Knowledge& knowledge, Profile profile, std::string_view word,
                         bool disable_lexicon, bool disable_morphology);

}  // namespace lisanet
