/*
 * Writes the JSON of every function's result into the buffer. Each writer emits its keys in a
 * fixed order as literal text, with the separators inside the literals. Nested values go through
 * the writers in json_writer.h and the list helper append_list. append_result picks the writer
 * from the task's function, and for analyze from its mode. append_words then shapes the per-word
 * records as compact, full or requested fields. TokenWriter lets a tokenizer pass write each token
 * as it is produced.
 */
#include "engine/result_json.h"

#include "engine/json_writer.h"
#include "tokenizer/tokenizer.h"

namespace lisanet::json {
namespace {

// Appends the tokens one by one as the tokenizer hands them over: no token list is built.
class TokenWriter final : public TokenSink {
 public:
  // Holds a reference to the buffer, so the writer must not outlive it; first_ decides whether a
  // comma goes before the next token.
  explicit TokenWriter(OutBuffer& out) : out_(out) {}
  // Called once per token, in the tokenizer's order; a comma goes before every token but the
  // first.
  void token(std::string_view text, std::uint64_t char_offset, bool is_punct) override {
    if (!first_) out_ += ',';
    first_ = false;
    append_token(out_, text, char_offset, is_punct);
  }

 private:
  OutBuffer& out_;
  bool first_ = true;
};

// The eight language shares, always all present, in this order, each in orjson's float format.
void append_stats(OutBuffer& out, const LangStats& stats) {
  out += "{\"darija\":";
  append_float(out, stats.darija);
  out += ",\"fr\":";
  append_float(out, stats.fr);
  out += ",\"en\":";
  append_float(out, stats.en);
  out += ",\"es\":";
  append_float(out, stats.es);
  out += ",\"num\":";
  append_float(out, stats.num);
  out += ",\"punct\":";
  append_float(out, stats.punct);
  out += ",\"other\":";
  append_float(out, stats.other);
  out += ",\"unknown\":";
  append_float(out, stats.unknown);
  out += '}';
}

// A list of the records' JSON, each written by append(out, record).
template <typename Records, typename Append>
void append_list(OutBuffer& out, const Records& records, Append append) {
  // Writes each record with the given appender, separated by commas; an empty range gives "[]".
  out += '[';
  bool first = true;
  for (const auto& record : records) {
    if (!first) out += ',';
    first = false;
    append(out, record);
  }
  out += ']';
}

}  // namespace

// Every value not named in the switch, kUnknown included, ends up at the shared "unknown" return.
std::string_view script_label(Script script) {
  switch (script) {
    case Script::kArabic:
      return "arabic";
    case Script::kLatin:
      return "latin";
    case Script::kMixed:
      return "mixed";
    case Script::kUnknown:
      break;
  }
  return "unknown";
}

// kNone and any other value not named in the switch give "none".
std::string_view method_label(NormalizeMethod method) {
  switch (method) {
    case NormalizeMethod::kNormalizeArabic:
      return "normalize_arabic";
    case NormalizeMethod::kArabiziToArabic:
      return "arabizi_to_arabic";
    case NormalizeMethod::kMixed:
      return "mixed";
    case NormalizeMethod::kNone:
      break;
  }
  return "none";
}

void append_token(OutBuffer& out, std::string_view text, std::uint64_t char_offset, bool is_punct) {
  out += "{\"text\":";
  append_string(out, text);
  // The boolean is folded into the key literal, giving the key order text, is_punct, char_offset.
  out += is_punct ? ",\"is_punct\":true,\"char_offset\":" : ",\"is_punct\":false,\"char_offset\":";
  append_count(out, char_offset);
  out += '}';
}

// The brackets must enclose the whole tokenize_into call, since the writer appends each token as
// soon as the tokenizer reports it.
void append_tokens(OutBuffer& out, std::string_view text, Profile profile) {
  out += '[';
  TokenWriter writer(out);
  tokenize_into(text, profile, writer);
  out += ']';
}

// An absent latin_word is written as null rather than left out, so every entry has all four keys.
void append_entry(OutBuffer& out, const Entry& entry) {
  out += "{\"lang\":";
  append_string(out, entry.lang);
  out += ",\"latin_word\":";
  append_optional_string(out, entry.latin_word);
  out += ",\"prob\":";
  append_float(out, entry.prob);
  out += ",\"category\":";
  append_string(out, entry.category);
  out += '}';
}

// An empty span of entries gives "[]".
void append_entries(OutBuffer& out, std::span<const Entry> entries) {
  append_list(out, entries, append_entry);
}

void append_stem(OutBuffer& out, const StemInfo& stem) {
  out += "{\"matched_stem\":";
  append_string(out, stem.matched_stem);
  out += ",\"stripped_prefix\":";
  append_optional_string(out, stem.stripped_prefix);
  out += ",\"stripped_suffix\":";
  append_optional_string(out, stem.stripped_suffix);
  out += ",\"normalized\":";
  append_bool(out, stem.normalized);
  out += '}';
}

// Key order follows the Python record. A word without a stem gets "stem":null, and a missing
// semantic label gets null through append_optional_string.
void append_word_analysis(OutBuffer& out, const WordAnalysis& analysis) {
  out += "{\"token\":";
  append_string(out, analysis.token);
  out += ",\"index\":";
  append_count(out, analysis.index);
  out += ",\"char_offset\":";
  append_count(out, analysis.char_offset);
  out += ",\"entries\":";
  append_entries(out, analysis.entries);
  out += ",\"stem\":";
  if (analysis.stem) {
    append_stem(out, *analysis.stem);
  } else {
    append_null(out);
  }
  out += ",\"semantic\":";
  append_optional_string(out, analysis.semantic);
  out += ",\"confidence\":";
  append_float(out, analysis.confidence);
  out += '}';
}

// All three keys are always written; an empty result gives empty lists and the stats record.
void append_codeswitch(OutBuffer& out, const CodeSwitchResult& result) {
  out += "{\"spans\":";
  append_list(out, result.spans, [](OutBuffer& o, const LangSpan& span) {
    o += "{\"text\":";
    append_string(o, span.text);
    o += ",\"lang\":";
    append_string(o, span.lang);
    o += ",\"start\":";
    append_count(o, span.start);
    o += ",\"end\":";
    append_count(o, span.end);
    o += '}';
  });
  out += ",\"tokens\":";
  append_list(out, result.tokens, [](OutBuffer& o, const LangToken& token) {
    o += "{\"token\":";
    append_string(o, token.token);
    o += ",\"index\":";
    append_count(o, token.index);
    o += ",\"lang\":";
    append_string(o, token.lang);
    o += ",\"latin\":";
    append_optional_string(o, token.latin);
    o += ",\"confidence\":";
    append_float(o, token.confidence);
    o += '}';
  });
  out += ",\"stats\":";
  append_stats(out, result.stats);
  out += '}';
}

// With with_tokens false, the "tokens" key is left out entirely, not written as null.
void append_ner(OutBuffer& out, const NerOutput& output, bool with_tokens) {
  out += "{\"entities\":";
  append_list(out, output.entities, [](OutBuffer& o, const NerEntity& entity) {
    o += "{\"text\":";
    append_string(o, entity.text);
    o += ",\"entity_type\":";
    append_string(o, entity.entity_type);
    o += ",\"start\":";
    append_count(o, entity.start);
    o += ",\"end\":";
    append_count(o, entity.end);
    o += ",\"token_indices\":";
    // token_indices is a list of plain integers inside each entity record.
    append_list(o, entity.token_indices,
                [](OutBuffer& o2, std::uint64_t i) { append_count(o2, i); });
    o += ",\"confidence\":";
    append_float(o, entity.confidence);
    o += '}';
  });
  if (with_tokens) {
    out += ",\"tokens\":";
    append_list(out, output.tokens, [](OutBuffer& o, const NerTokenTag& tag) {
      o += "{\"token\":";
      append_string(o, tag.token);
      o += ",\"index\":";
      append_count(o, tag.index);
      o += ",\"ner_tag\":";
      append_optional_string(o, tag.ner_tag);
      o += '}';
    });
  }
  out += '}';
}

// "original" is the text the caller passes in, not a value taken from the result.
void append_normalization(OutBuffer& out, std::string_view original, const Normalization& result) {
  out += "{\"original\":";
  append_string(out, original);
  out += ",\"normalized\":";
  append_string(out, result.normalized);
  out += ",\"script\":";
  append_string(out, script_label(result.script));
  out += ",\"method\":";
  append_string(out, method_label(result.method));
  out += '}';
}

}  // namespace lisanet::json

namespace lisanet::engine {
namespace {

// The JSON of one field of a word. The category, lang and latin fields come from the first reading
// and are null when the word has none.
void append_field_value(OutBuffer& out, const WordAnalysis& word, AnalyzeField field) {
  const Entry* first = word.entries.empty() ? nullptr : &word.entries.front();
  switch (field) {
    case AnalyzeField::kToken:
      return json::append_string(out, word.token);
    case AnalyzeField::kIndex:
      return json::append_count(out, word.index);
    case AnalyzeField::kCharOffset:
      return json::append_count(out, word.char_offset);
    case AnalyzeField::kEntries:
      return json::append_entries(out, word.entries);
    case AnalyzeField::kStem:
      if (word.stem) return json::append_stem(out, *word.stem);
      return json::append_null(out);
    case AnalyzeField::kSemantic:
      return json::append_optional_string(out, word.semantic);
    case AnalyzeField::kCategory:
      if (first != nullptr) return json::append_string(out, first->category);
      return json::append_null(out);
    case AnalyzeField::kConfidence:
      return json::append_float(out, word.confidence);
    case AnalyzeField::kLang:
      if (first != nullptr) return json::append_string(out, first->lang);
      return json::append_null(out);
    case AnalyzeField::kLatin:
      if (first != nullptr) return json::append_optional_string(out, first->latin_word);
      return json::append_null(out);
  }
}

// Three shapes per word. Compact mode gives {token, index, lang}; no field list gives the full
// record; a field list gives its keys in the order requested. For example, fields [lang, token]
// give {"lang":…,"token":…}, and a repeated field is written twice.
void append_words(OutBuffer& out, const Task& task, const std::vector<WordAnalysis>& words) {
  out += '[';
  bool first = true;
  for (const WordAnalysis& word : words) {
    if (!first) out += ',';
    first = false;
    if (task.mode == AnalyzeMode::kCompact) {
      out += "{\"token\":";
      json::append_string(out, word.token);
      out += ",\"index\":";
      json::append_count(out, word.index);
      out += ",\"lang\":";
      // Goes through append_field_value so that a word with no readings gets "lang":null.
      append_field_value(out, word, AnalyzeField::kLang);
      out += '}';
    } else if (!task.fields) {
      json::append_word_analysis(out, word);
    } else {
      out += '{';
      bool first_field = true;
      for (AnalyzeField field : *task.fields) {
        if (!first_field) out += ',';
        first_field = false;
        // The key is written through append_string, so field names get the same escaping as any
        // other string.
        json::append_string(out, field_name(field));
        out += ':';
        append_field_value(out, word, field);
      }
      out += '}';
    }
  }
  out += ']';
}

}  // namespace

// `text` is used only by normalize, whose record repeats the original. Every other function reads
// only the outcome.
void append_result(OutBuffer& out, const Task& task, std::string_view text,
                   const Outcome& outcome) {
  switch (task.function) {
    case Function::kDetectScript:
      return json::append_string(out, json::script_label(outcome.script));
    case Function::kNormalizeArabic:
    case Function::kArabiziToArabic:
      return json::append_string(out, outcome.text);
    case Function::kNormalize:
      return json::append_normalization(out, text, outcome.normalization);
    case Function::kTokenize: {
      out += '[';
      bool first = true;
      for (const TokenView& token : outcome.tokens) {
        if (!first) out += ',';
        first = false;
        json::append_token(out, token.text, token.char_offset, token.is_punct);
      }
      out += ']';
      return;
    }
    case Function::kLookup:
      return json::append_word_analysis(out, outcome.word);
    case Function::kRunCodeswitch:
      return json::append_codeswitch(out, outcome.codeswitch);
    case Function::kRunNer:
      // run_ner's token list depends on the task's ner_tokens flag.
      return json::append_ner(out, outcome.ner, task.ner_tokens);
    // stats writes null so that an item still has a value.
    case Function::kStats:  // counted, never written
      return json::append_null(out);
    case Function::kAnalyze:
      switch (task.mode) {
        case AnalyzeMode::kCodeswitch:
          return json::append_codeswitch(out, outcome.codeswitch);
        case AnalyzeMode::kNer:
          // analyze's ner mode relies on the default with_tokens, so its record always has
          // "tokens".
          return json::append_ner(out, outcome.ner);
        case AnalyzeMode::kFull:
        case AnalyzeMode::kCompact:
          return append_words(out, task, outcome.words);
      }
  }
}

}  // namespace lisanet::engine
