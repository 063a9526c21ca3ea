// The word router: tokenize a phrase, look every token up, mark punctuation, add semantic labels.
#pragma once

#include <string_view>
#include <vector>

#include "common/knowledge.h"
#include "common/profile.h"
#include "router/morphology.h"

namespace lisanet {

struct RouterOptions {
  bool disable_lexicon = false;     // no lookups: every token gets no entries and confidence 0.0
  bool disable_morphology = false;  // direct hits only
  bool disable_semantic = false;    // the semantic recognizers are not called
  bool disable_temporal = false;    // the labels "TIME" and "DATE" are discarded
};

// One WordAnalysis per token of the profile's tokenizer, in token order: the token's own text and
// offset in `text`, its lookup_word in the knowledge, its semantic label. Never fails.
std::vector<WordAnalysis> route_words(const Knowledge& knowledge, Profile profile,
                                      std::string_view text, const RouterOptions& options);

// The semantic step of route_words, for records made otherwise (a chat token read as another
// text): tags the records' token texts (tag_semantics) and gives each record without a label its
// tag, at confidence 0.6 when the lexicon gave it none; "TIME" and "DATE" are dropped under
// options.disable_temporal, nothing is done under options.disable_semantic.
void add_semantic_labels(std::vector<WordAnalysis>& records, const Knowledge& knowledge,
                         Profile profile, const RouterOptions& options);

}  // namespace lisanet
