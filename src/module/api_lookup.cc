// lookup: one word in the master lexicon, with clitic stripping.
#include "common/knowledge.h"
#include "module/functions.h"
#include "module/word_analysis_dict.h"
#include "router/morphology.h"

namespace lisanet::py {

PyRef lookup_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const std::string_view word = extract_single_text(kLookupSignature, args, nargs, kwnames);
  // The whole argument is the word: no trimming, tokenizing or normalization.
  return word_analysis_to_dict(lookup_word(master_lexicon(), word, /*disable_lexicon=*/false,
                                           /*disable_morphology=*/false));
}

}  // namespace lisanet::py
