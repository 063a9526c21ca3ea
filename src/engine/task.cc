/*
 * Maps module and field names to their enum values and runs a task's function on one text into an
 * Outcome. compute switches on task.function, and for analyze also on task.mode, then calls the
 * core with the task's profile and the knowledge that knowledge_of picks. It assigns only the
 * Outcome members that function uses, three of them for stats. The name tables are scanned in
 * order, and kFieldNames must keep the order of AnalyzeField's enumerators because both field_name
 * and analyze_fields translate between a position and an enum value.
 */
#include "engine/task.h"

#include <algorithm>
#include <utility>

#include "common/knowledge.h"
#include "router/router.h"
#include "script/arabizi.h"
#include "script/normalize_arabic.h"
#include "tokenizer/tokenizer.h"

namespace lisanet::engine {
namespace {

// Pairs a module name with its Function; function_named walks kFunctionNames from the first entry
// to the last.
struct FunctionName {
  std::string_view name;
  Function function;
};
constexpr FunctionName kFunctionNames[] = {
    {"detect_script", Function::kDetectScript},
    {"normalize_arabic", Function::kNormalizeArabic},
    {"arabizi_to_arabic", Function::kArabiziToArabic},
    {"normalize", Function::kNormalize},
    {"tokenize", Function::kTokenize},
    {"lookup", Function::kLookup},
    {"run_codeswitch", Function::kRunCodeswitch},
    {"run_ner", Function::kRunNer},
    {"analyze", Function::kAnalyze},
    {"stats", Function::kStats},
};

// Entry i is the name of the AnalyzeField whose value is i, so a new field needs its name at the
// same position as its enumerator.
constexpr std::string_view kFieldNames[] = {
    "token",    "index",    "char_offset", "entries", "stem",
    "semantic", "category", "confidence",  "lang",    "latin",
};

// Appends each token the tokenizer reports to a vector held by reference; the stored views point
// into the text being tokenized and are valid only while that text lives.
class TokenCollector final : public TokenSink {
 public:
  explicit TokenCollector(std::vector<TokenView>& tokens) : tokens_(tokens) {}
  void token(std::string_view text, std::uint64_t char_offset, bool is_punct) override {
    tokens_.push_back({text, char_offset, is_punct});
  }

 private:
  std::vector<TokenView>& tokens_;
};

// Runs entity recognition with the given options; task.labels narrows the result only when filter
// is true and labels are set, so analyze's ner mode, which passes false, always keeps every
// entity.
void recognize(const Task& task, std::string_view text, const NerOptions& options, bool filter,
               Outcome& outcome) {
  outcome.ner = recognize_entities(text, options, knowledge_of(task), task.profile);
  if (filter && task.labels) keep_labels(outcome.ner, *task.labels);
}

}  // namespace

// Exact, case-sensitive match; "stats" is found as well, and any other name gives nullopt.
std::optional<Function> function_named(std::string_view name) {
  for (const FunctionName& f : kFunctionNames) {
    if (f.name == name) return f.function;
  }
  return std::nullopt;
}

// Comparisons are exact, so "Compact" or an empty name reads as kFull.
AnalyzeMode analyze_mode(std::string_view name) {
  if (name == "compact") return AnalyzeMode::kCompact;
  if (name == "codeswitch") return AnalyzeMode::kCodeswitch;
  if (name == "ner") return AnalyzeMode::kNer;
  return AnalyzeMode::kFull;
}

std::string_view field_name(AnalyzeField field) {
  // Valid only for the ten enumerators, which index kFieldNames one to one.
  return kFieldNames[static_cast<std::size_t>(field)];
}

// Example: ["lang", "x", "stem", "lang"] gives [kLang, kStem], since "x" is skipped and the second
// "lang" keeps its first position.
std::vector<AnalyzeField> analyze_fields(std::span<const std::string> names) {
  std::vector<AnalyzeField> fields;
  for (const std::string& name : names) {
    const auto* found = std::find(std::begin(kFieldNames), std::end(kFieldNames), name);
    if (found == std::end(kFieldNames)) continue;
    // The distance from the start of kFieldNames is the enum value.
    const auto field = static_cast<AnalyzeField>(found - std::begin(kFieldNames));
    // The check is a linear scan, but the result never holds more than ten fields.
    if (std::find(fields.begin(), fields.end(), field) == fields.end()) fields.push_back(field);
  }
  return fields;
}

bool gives_entities(const Task& task) {
  return task.function == Function::kRunNer ||
         (task.function == Function::kAnalyze && task.mode == AnalyzeMode::kNer);
}

bool gives_codeswitch(const Task& task) {
  return task.function == Function::kRunCodeswitch ||
         (task.function == Function::kAnalyze && task.mode == AnalyzeMode::kCodeswitch);
}

void compute(const Task& task, std::string_view text, Outcome& outcome) {
  switch (task.function) {
    case Function::kDetectScript:
      outcome.script = detect_script(text);
      return;
    case Function::kNormalizeArabic:
      outcome.text = normalize_arabic(text, task.profile);
      return;
    case Function::kArabiziToArabic:
      outcome.text = arabizi_to_arabic(text, knowledge_of(task), task.profile);
      return;
    case Function::kNormalize:
      outcome.normalization = normalize(text, knowledge_of(task), task.profile);
      return;
    case Function::kTokenize: {
      // The collector only appends, so tokens from an earlier text must be cleared first.
      outcome.tokens.clear();
      TokenCollector collector(outcome.tokens);
      tokenize_into(text, task.profile, collector);
      return;
    }
    case Function::kLookup:
      // The whole text is the word: no trimming, tokenizing or normalization.
      outcome.word = lookup_word(knowledge_of(task), task.profile, text,
                                 /*disable_lexicon=*/false, /*disable_morphology=*/false);
      return;
    case Function::kRunCodeswitch:
      outcome.codeswitch = identify_languages(text, knowledge_of(task), task.profile);
      return;
    case Function::kRunNer:
      recognize(task, text, task.ner, /*filter=*/true, outcome);
      return;
    case Function::kStats:
      outcome.script = detect_script(text);
      outcome.codeswitch = identify_languages(text, knowledge_of(task), task.profile);
      // Unlike run_ner, stats uses default NerOptions and applies no label filter.
      outcome.ner = recognize_entities(text, NerOptions{}, knowledge_of(task), task.profile);
      return;
    case Function::kAnalyze:
      switch (task.mode) {
        case AnalyzeMode::kCodeswitch:
          outcome.codeswitch = identify_languages(text, knowledge_of(task), task.profile);
          return;
        case AnalyzeMode::kNer:
          // Default options and no label filter, which matches the module's analyze in ner mode.
          recognize(task, text, NerOptions{}, /*filter=*/false, outcome);
          return;
        case AnalyzeMode::kFull:
        case AnalyzeMode::kCompact:
          // Full and compact mode route the words in the same way; the mode only changes how the
          // records are written out.
          outcome.words = route_words(knowledge_of(task), task.profile, text, RouterOptions{});
          return;
      }
      // Reached only if task.mode holds a value outside its enumerators; outcome is then left
      // untouched.
      return;
  }
}

}  // namespace lisanet::engine
