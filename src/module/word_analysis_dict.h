// Python forms of the lexicon records, shared by lookup and analyze.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "common/knowledge.h"
#include "module/py_ref.h"
#include "router/morphology.h"

namespace lisanet::py {

// {"lang", "latin_word", "prob", "category"}: latin_word None when absent, prob a float.
PyRef entry_to_dict(const Entry& entry);

// {"matched_stem", "stripped_prefix", "stripped_suffix", "normalized"}: absent affixes are None.
PyRef stem_to_dict(const StemInfo& stem);

// What a token's dict can hold. The first seven are the word analysis itself; the last three are
// read from its first entry (None when it has none).
enum class Field {
  kToken,
  kIndex,
  kCharOffset,
  kEntries,     // a list, empty when nothing matched
  kStem,        // None when absent
  kSemantic,    // None when absent
  kCategory,    // the first entry's
  kConfidence,  // a float
  kLang,        // the first entry's
  kLatin,       // the first entry's latin_word
};

// The field whose key is `name`, if any.
std::optional<Field> field_named(std::string_view name);

// A dict of the fields of the record, in the order given.
PyRef fields_to_dict(const WordAnalysis& analysis, std::span<const Field> fields);

// The whole record: {"token", "index", "char_offset", "entries", "stem", "semantic",
// "confidence"}, in this order.
PyRef word_analysis_to_dict(const WordAnalysis& analysis);

// analyze's compact form: {"token", "index", "lang"}.
PyRef compact_word_analysis_to_dict(const WordAnalysis& analysis);

}  // namespace lisanet::py
