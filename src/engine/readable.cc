/*
 * Builds the one-line readable text of a result in the caller's buffer. append_readable switches
 * on the task's function and writes plain text: labels, joined token or span texts, lookup
 * readings. Afterwards it turns every line break it wrote into a space. analyze goes through
 * append_analysis: its codeswitch and ner modes reuse the span and entity writers; otherwise each
 * word is either the fixed token/language/semantic triple or the requested values joined by "/".
 * Values that are lists or records fall back to result_json's JSON writers, and confidences use
 * Python's float format.
 */
#include "engine/readable.h"

#include <algorithm>
#include <array>

#include "engine/json_writer.h"
#include "engine/result_json.h"

namespace lisanet::engine {
namespace {

// analyze's full record: a request for exactly these keys reads like the full record.
constexpr std::array kFullRecord = {AnalyzeField::kToken,      AnalyzeField::kIndex,
                                    AnalyzeField::kCharOffset, AnalyzeField::kEntries,
                                    AnalyzeField::kStem,       AnalyzeField::kSemantic,
                                    AnalyzeField::kConfidence};

// Compact mode never counts as full, and a task with no field list always does. Otherwise the list
// must have seven entries and hold every field of kFullRecord, in any order: a list with kToken
// twice and kConfidence left out has the right size but fails the all_of.
bool reads_as_full(const Task& task) {
  if (task.mode == AnalyzeMode::kCompact) return false;
  if (!task.fields) return true;
  if (task.fields->size() != kFullRecord.size()) return false;
  return std::all_of(kFullRecord.begin(), kFullRecord.end(), [&](AnalyzeField f) {
    return std::find(task.fields->begin(), task.fields->end(), f) != task.fields->end();
  });
}

// Each span becomes "[lang] text", joined by two spaces: spans ("fr", "salut") and ("darija",
// "labas") give "[fr] salut  [darija] labas". No spans writes nothing.
void append_spans(OutBuffer& out, const CodeSwitchResult& result) {
  bool first = true;
  for (const LangSpan& span : result.spans) {
    if (!first) out += "  ";
    first = false;
    out += '[';
    out += span.lang;
    out += "] ";
    out += span.text;
  }
}

// Each entity becomes "[type: text]", joined by two spaces. An empty list writes a placeholder
// instead, so the line is never blank.
void append_entities(OutBuffer& out, const NerOutput& output) {
  if (output.entities.empty()) {
    out += "(no entities)";
    return;
  }
  bool first = true;
  for (const NerEntity& entity : output.entities) {
    if (!first) out += "  ";
    first = false;
    out += '[';
    out += entity.entity_type;
    out += ": ";
    out += entity.text;
    out += ']';
  }
}

// Each reading is written as lang, then "=latin" if present, then " (category)", with readings
// separated by ", ". A reading with lang "fr", no latin_word and category "noun" gives "fr
// (noun)".
void append_lookup(OutBuffer& out, const WordAnalysis& word) {
  if (word.entries.empty()) {
    out += "(unknown)";
    return;
  }
  bool first = true;
  for (const Entry& entry : word.entries) {
    if (!first) out += ", ";
    first = false;
    out += entry.lang;
    if (entry.latin_word && !entry.latin_word->empty()) {  // an empty string reads as absent
      out += '=';
      out += *entry.latin_word;
    }
    out += " (";
    out += entry.category;
    out += ')';
  }
  // The stem suffix comes once, after all readings, and only for a word that has readings, because
  // the empty case returned above.
  if (word.stem) {
    out += " via ";
    out += word.stem->matched_stem;
  }
}

template <typename Optional>
void append_or_dash(OutBuffer& out, const Optional& value) {
  if (value) {
    out += *value;
  } else {
    out += '-';
  }
}

// One requested value as str() shows it.
void append_field(OutBuffer& out, const WordAnalysis& word, AnalyzeField field) {
  // The category, lang and latin fields read only the first reading; a word with no readings shows
  // "-" for each of them.
  const Entry* first = word.entries.empty() ? nullptr : &word.entries.front();
  switch (field) {
    case AnalyzeField::kToken:
      out += word.token;
      return;
    case AnalyzeField::kIndex:
      json::append_count(out, word.index);
      return;
    case AnalyzeField::kCharOffset:
      json::append_count(out, word.char_offset);
      return;
    case AnalyzeField::kEntries:
      // Lists and records have no plain form here, so they are written as the same JSON that
      // append_result writes.
      json::append_entries(out, word.entries);
      return;
    case AnalyzeField::kStem:
      if (word.stem) {
        json::append_stem(out, *word.stem);
      } else {
        out += '-';
      }
      return;
    case AnalyzeField::kSemantic:
      append_or_dash(out, word.semantic);
      return;
    case AnalyzeField::kCategory:
      if (first != nullptr) {
        out += first->category;
      } else {
        out += '-';
      }
      return;
    case AnalyzeField::kConfidence:
      // Python's repr format, not orjson's: 0.00001 shows as "1e-05" here and as "0.00001" in the
      // JSON.
      json::append_python_float(out, word.confidence);
      return;
    case AnalyzeField::kLang:
      if (first != nullptr) {
        out += first->lang;
      } else {
        out += '-';
      }
      return;
    case AnalyzeField::kLatin:
      if (first != nullptr) {
        append_or_dash(out, first->latin_word);
      } else {
        out += '-';
      }
      return;
  }
}

void append_analysis(OutBuffer& out, const Task& task, const Outcome& outcome) {
  if (task.mode == AnalyzeMode::kCodeswitch) return append_spans(out, outcome.codeswitch);
  if (task.mode == AnalyzeMode::kNer) return append_entities(out, outcome.ner);
  const bool full = reads_as_full(task);
  // Compact mode always shows token and language. A field list replaces them only outside compact
  // mode.
  static constexpr AnalyzeField kCompact[] = {AnalyzeField::kToken, AnalyzeField::kLang};
  std::span<const AnalyzeField> shown = kCompact;
  if (task.mode != AnalyzeMode::kCompact && task.fields) shown = *task.fields;
  bool first_word = true;
  for (const WordAnalysis& word : outcome.words) {
    if (!first_word) out += "  ";
    first_word = false;
    // The full record shows three values only: token, first reading's language, semantic label. A
    // token "salam" with no readings and no label gives "salam/-/-".
    if (full) {
      out += word.token;
      out += '/';
      if (word.entries.empty()) {
        out += '-';
      } else {
        out += word.entries.front().lang;
      }
      out += '/';
      append_or_dash(out, word.semantic);
      continue;
    }
    bool first_value = true;
    for (AnalyzeField field : shown) {
      // Index is never shown, so the fields {token, index, lang} give "tok/fr". A field list
      // holding only index writes nothing for each word, though the two-space separators between
      // words are still written.
      if (field == AnalyzeField::kIndex) continue;
      if (!first_value) out += '/';
      first_value = false;
      append_field(out, word, field);
    }
  }
}

}  // namespace

void append_readable(OutBuffer& out, const Task& task, const Outcome& outcome) {
  // The offset where this item begins, so that the replacement at the end touches only this item's
  // bytes and never earlier output in the buffer.
  const std::size_t start = out.size();
  switch (task.function) {
    case Function::kDetectScript:
      out += json::script_label(outcome.script);
      break;
    case Function::kNormalizeArabic:
    case Function::kArabiziToArabic:
      out += outcome.text;
      break;
    case Function::kNormalize:
      out += outcome.normalization.normalized;
      out += "   (";
      out += json::script_label(outcome.normalization.script);
      out += ", ";
      out += json::method_label(outcome.normalization.method);
      out += ')';
      break;
    case Function::kTokenize: {
      bool first = true;
      for (const TokenView& token : outcome.tokens) {
        if (!first) out += " | ";
        first = false;
        out += token.text;
      }
      break;
    }
    case Function::kLookup:
      append_lookup(out, outcome.word);
      break;
    case Function::kRunCodeswitch:
      append_spans(out, outcome.codeswitch);
      break;
    case Function::kRunNer:
      append_entities(out, outcome.ner);
      break;
    case Function::kAnalyze:
      append_analysis(out, task, outcome);
      break;
    case Function::kStats:  // counted, never shown
      break;
  }
  // The pointers are taken only after all appends, because an append can grow the buffer and move
  // its storage.
  std::replace_if(
      out.data() + start, out.data() + out.size(), [](char c) { return c == '\n' || c == '\r'; },
      ' ');
}

}  // namespace lisanet::engine
