// lookup: one word in the master lexicon, with clitic stripping.
#include "common/knowledge.h"
#include "module/conversions.h"
#include "module/functions.h"
#include "module/word_analysis_dict.h"
#include "router/morphology.h"

namespace lisanet::py {

PyRef lookup_body(const Arguments& args, KnowledgeOf knowledge_of) {
  const std::string_view word = to_text(args, 0);
  const auto [profile, knowledge] = setting_of(args, knowledge_of);
  // The whole argument is the word: no trimming, tokenizing or normalization.
  return word_analysis_to_dict(lookup_word(knowledge, profile, word, /*disable_lexicon=*/false,
                                           /*disable_morphology=*/false));
}

}  // namespace lisanet::py
