// lookup: one word in the master lexicon, with clitic stripping.
#include "common/knowledge.h"
#include "module/conversions.h"
#include "module/functions.h"
#include "module/word_analysis_dict.h"
#include "router/morphology.h"

namespace lisanet::py {

PyRef lookup_body(const Arguments& args) {
  const std::string_view word = to_text(args, 0);
  [[maybe_unused]] const Profile profile = to_profile(args);  // not passed down yet: functions.h
  // The whole argument is the word: no trimming, tokenizing or normalization.
  return word_analysis_to_dict(lookup_word(master_lexicon(), word, /*disable_lexicon=*/false,
                                           /*disable_morphology=*/false));
}

}  // namespace lisanet::py
