// Python forms of the lexicon records, shared by lookup and analyze.
#pragma once

#include "common/knowledge.h"
#include "module/py_ref.h"
#include "router/morphology.h"

namespace lisanet::py {

// {"lang", "latin_word", "prob", "category"}: latin_word None when absent, prob a float.
PyRef entry_to_dict(const Entry& entry);

// {"matched_stem", "stripped_prefix", "stripped_suffix", "normalized"}: absent affixes are None.
PyRef stem_to_dict(const StemInfo& stem);

// {"token", "index", "char_offset", "entries", "stem", "semantic", "confidence"}, in this order:
// entries a list (empty when nothing matched), stem and semantic None when absent, confidence a
// float.
PyRef word_analysis_to_dict(const WordAnalysis& analysis);

}  // namespace lisanet::py
