// The JSON of every result the nine functions return, byte for byte as orjson writes the Python
// value the module builds from the same record: the same keys in the same order, absent values as
// null, offsets and indices as integers, confidences, probabilities and shares as floats.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "codeswitch/codeswitch.h"
#include "engine/out_buffer.h"
#include "engine/task.h"
#include "ner_mod/ner.h"
#include "router/morphology.h"
#include "script/normalize.h"
#include "script/script.h"

namespace lisanet::json {

using engine::OutBuffer;

// detect_script's labels and normalize's method labels.
std::string_view script_label(Script script);
std::string_view method_label(NormalizeMethod method);

// tokenize: [{"text", "is_punct", "char_offset"}, ...] of the text, tokenized as it is written, by
// the rules of the profile.
void append_tokens(OutBuffer& out, std::string_view text, Profile profile);
// One token of that list.
void append_token(OutBuffer& out, std::string_view text, std::uint64_t char_offset, bool is_punct);

// {"lang", "latin_word", "prob", "category"}.
void append_entry(OutBuffer& out, const Entry& entry);
// [entry, ...].
void append_entries(OutBuffer& out, std::span<const Entry> entries);
// {"matched_stem", "stripped_prefix", "stripped_suffix", "normalized"}.
void append_stem(OutBuffer& out, const StemInfo& stem);
// lookup's record and analyze's full per-token record: {"token", "index", "char_offset",
// "entries", "stem", "semantic", "confidence"}.
void append_word_analysis(OutBuffer& out, const WordAnalysis& analysis);

// {"spans": [{"text", "lang", "start", "end"}], "tokens": [{"token", "index", "lang", "latin",
// "confidence"}], "stats": {"darija", "fr", "en", "es", "num", "punct", "other", "unknown"}}.
void append_codeswitch(OutBuffer& out, const CodeSwitchResult& result);

// {"entities": [{"text", "entity_type", "start", "end", "token_indices", "confidence"}],
//  "tokens": [{"token", "index", "ner_tag"}]}; without "tokens" when with_tokens is false.
void append_ner(OutBuffer& out, const NerOutput& output, bool with_tokens = true);

// {"original", "normalized", "script", "method"}.
void append_normalization(OutBuffer& out, std::string_view original, const Normalization& result);

}  // namespace lisanet::json

namespace lisanet::engine {

// The JSON of the task's result for one text: what orjson.dumps writes for the value the task's
// function returns for that text. `text` is the item's text, which the outcome's views point into.
void append_result(OutBuffer& out, const Task& task, std::string_view text, const Outcome& outcome);

}  // namespace lisanet::engine
