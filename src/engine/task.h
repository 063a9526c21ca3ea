// One task of the batch engine: which of the nine functions runs over every item of a chunk, with
// which options, and what the core gives back for one text (an Outcome), from which each output
// form (JSON result, readable line, table rows, counters) is written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codeswitch/codeswitch.h"
#include "common/knowledge.h"
#include "common/profile.h"
#include "ner_mod/ner.h"
#include "router/morphology.h"
#include "script/normalize.h"
#include "script/script.h"

namespace lisanet::engine {

enum class Function : std::uint8_t {
  kDetectScript,
  kNormalizeArabic,
  kArabiziToArabic,
  kNormalize,
  kTokenize,
  kLookup,
  kRunCodeswitch,
  kRunNer,
  kAnalyze,
  kStats,  // not a function of the module: what the stats command counts of a text (its script,
           // its code-switch tokens, its entities)
};

// The function of a module name ("run_ner"), or "stats"; nothing for any other name.
std::optional<Function> function_named(std::string_view name);

// analyze's result shapes. Any mode name but these three reads as full, as analyze itself does.
enum class AnalyzeMode : std::uint8_t { kFull, kCompact, kCodeswitch, kNer };
AnalyzeMode analyze_mode(std::string_view name);

// The keys analyze(fields=...) knows; each is a key of the per-token record it builds.
enum class AnalyzeField : std::uint8_t {
  kToken,
  kIndex,
  kCharOffset,
  kEntries,
  kStem,
  kSemantic,
  kCategory,  // the first entry's category, or null
  kConfidence,
  kLang,   // the first entry's language, or null
  kLatin,  // the first entry's latin_word, or null
};
std::string_view field_name(AnalyzeField field);
// The fields named, in the caller's order: unknown names are skipped and a repeated name keeps its
// first position, as analyze does.
std::vector<AnalyzeField> analyze_fields(std::span<const std::string> names);

struct Task {
  Function function = Function::kDetectScript;
  Profile profile = Profile::kReference;  // the profile the task runs in
  // That profile's knowledge, which the caller supplies: the chat profile reads the chat tables
  // beside the reference knowledge (shipped_chat_knowledge(), which only code that runs the chat
  // profile links). Null: the shipped reference knowledge, with no chat tables.
  const Knowledge* knowledge = nullptr;
  NerOptions ner;                                   // run_ner: its config switches
  std::optional<std::vector<std::string>> labels;   // run_ner: keep only these entity types
  bool ner_tokens = true;                           // run_ner: false leaves "tokens" out
  AnalyzeMode mode = AnalyzeMode::kFull;            // analyze
  std::optional<std::vector<AnalyzeField>> fields;  // analyze, full mode: only these keys
};

// A token of tokenize, viewing the text it was cut from.
struct TokenView {
  std::string_view text;
  std::uint64_t char_offset;
  bool is_punct;
};

// What the core gives for one text; only the members of the task's function are set.
struct Outcome {
  Script script = Script::kUnknown;  // detect_script, stats
  std::string text;                  // normalize_arabic, arabizi_to_arabic
  Normalization normalization;       // normalize
  std::vector<TokenView> tokens;     // tokenize (views into the item's text)
  WordAnalysis word;                 // lookup
  std::vector<WordAnalysis> words;   // analyze full and compact
  CodeSwitchResult codeswitch;       // run_codeswitch, analyze codeswitch, stats
  NerOutput ner;                     // run_ner, analyze ner, stats
};

// Runs the task's function on one text (valid UTF-8) into `outcome`, whose earlier contents are
// replaced. Never fails on any text; the core's own exceptions (out of memory, a fatal internal
// error) pass through.
void compute(const Task& task, std::string_view text, Outcome& outcome);

// The knowledge the task runs with.
inline const Knowledge& knowledge_of(const Task& task) {
  return task.knowledge != nullptr ? *task.knowledge : shipped_knowledge();
}

// Whether the task's result is analyze's or run_ner's entity result, or a code-switch result.
bool gives_entities(const Task& task);
bool gives_codeswitch(const Task& task);

}  // namespace lisanet::engine
