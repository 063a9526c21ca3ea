// The Python form of an entity-recognition result, shared by run_ner and analyze(mode="ner").
#pragma once

#include "module/py_ref.h"
#include "ner_mod/ner.h"

namespace lisanet::py {

// {"entities": [{"text", "entity_type", "start", "end", "token_indices", "confidence"}, ...],
//  "tokens": [{"token", "index", "ner_tag"}, ...]}, keys in exactly this order; an absent tag is
// None. Labels are interned strings shared by every result.
PyRef ner_output_to_dict(const NerOutput& output);

}  // namespace lisanet::py
