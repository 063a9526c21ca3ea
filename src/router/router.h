// The word router: tokenize a phrase, look every token up, mark punctuation, add semantic labels.
#pragma once

#include <string_view>
#include <vector>

#include "common/knowledge.h"
#include "router/morphology.h"

namespace lisanet {

struct RouterOptions {
  bool disable_lexicon = false;     // no lookups: every token gets no entries and confidence 0.0
  bool disable_morphology = false;  // direct hits only
  bool disable_semantic = false;    // the semantic recognizers are not called
  bool disable_temporal = false;    // the labels "TIME" and "DATE" are discarded
};

// One WordAnalysis per token, in token order. Never fails.
std::vector<WordAnalysis> route_words(const MasterLexicon& lexicon, std::string_view text,
                                      const RouterOptions& options);

}  // namespace lisanet
