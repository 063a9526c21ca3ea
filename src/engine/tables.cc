/*
 * Writes rows of JSON Lines tables, one object per row, each ending in "}\n" and opening with the
 * caller's prefix. Every key after the prefix carries its own leading comma. table_named maps a
 * name to a table and table_fits says whether a task's result has rows for it. append_rows then
 * writes a lines row per item, or one row per entity, span or token. For ner and codeswitch
 * results, token positions come from tokenizing the line again inside TokenPlaces, since those
 * tokens carry no offsets.
 */
#include "engine/tables.h"

#include "common/utf8.h"
#include "engine/json_writer.h"
#include "engine/result_json.h"
#include "tokenizer/tokenizer.h"

namespace lisanet::engine {
namespace {

using json::append_count;
using json::append_float;
using json::append_null;
using json::append_optional_string;
using json::append_string;

// The prefix is copied as it is, so it must already be the JSON of the row's leading keys.
void begin_row(OutBuffer& out, std::string_view prefix) {
  out += '{';
  out += prefix;
}

// The newline ends the row, giving one JSON object per line.
void end_row(OutBuffer& out) { out += "}\n"; }

// ,"start":S,"end":E for a unit of `text` that starts at code point `start`.
void append_offsets(OutBuffer& out, std::uint64_t start, std::string_view text) {
  // Offsets count code points, not bytes: a unit "café" starting at 4 gets end 8, although it is
  // five bytes long.
  out += ",\"start\":";
  append_count(out, start);
  out += ",\"end\":";
  append_count(out, start + code_point_count(text));
}

// lang, latin and category come from the first reading and are all null when there is none. stem
// is reduced to the matched stem string and is null without a stem.
void append_first_reading(OutBuffer& out, const WordAnalysis& word) {
  const Entry* first = word.entries.empty() ? nullptr : &word.entries.front();
  out += ",\"lang\":";
  if (first != nullptr) {
    append_string(out, first->lang);
    out += ",\"latin\":";
    append_optional_string(out, first->latin_word);
    out += ",\"category\":";
    append_string(out, first->category);
  } else {
    out += "null,\"latin\":null,\"category\":null";
  }
  out += ",\"stem\":";
  if (word.stem) {
    append_string(out, word.stem->matched_stem);
  } else {
    append_null(out);
  }
  out += ",\"semantic\":";
  append_optional_string(out, word.semantic);
  out += ",\"confidence\":";
  append_float(out, word.confidence);
}

// Each key literal carries its leading comma, so the shares follow the row's earlier keys
// directly.
void append_shares(OutBuffer& out, const LangStats& stats) {
  const std::pair<const char*, double> shares[] = {
      {",\"darija\":", stats.darija}, {",\"fr\":", stats.fr},
      {",\"en\":", stats.en},         {",\"es\":", stats.es},
      {",\"num\":", stats.num},       {",\"punct\":", stats.punct},
      {",\"other\":", stats.other},   {",\"unknown\":", stats.unknown},
  };
  for (const auto& [key, value] : shares) {
    out += key;
    append_float(out, value);
  }
}

// One row per item with a summary of its result: labels and text for the string functions, counts
// for the list-valued ones.
void append_line_row(OutBuffer& out, const Task& task, std::string_view prefix,
                     const Outcome& outcome) {
  begin_row(out, prefix);
  switch (task.function) {
    case Function::kDetectScript:
      out += ",\"script\":";
      append_string(out, json::script_label(outcome.script));
      break;
    case Function::kNormalizeArabic:
      out += ",\"normalized\":";
      append_string(out, outcome.text);
      break;
    case Function::kArabiziToArabic:
      out += ",\"arabic\":";
      append_string(out, outcome.text);
      break;
    case Function::kNormalize:
      out += ",\"normalized\":";
      append_string(out, outcome.normalization.normalized);
      out += ",\"script\":";
      append_string(out, json::script_label(outcome.normalization.script));
      out += ",\"method\":";
      append_string(out, json::method_label(outcome.normalization.method));
      break;
    case Function::kTokenize:
      out += ",\"tokens\":";
      // Only the count of tokens goes in the lines row; the tokens themselves go in the tokens
      // table.
      append_count(out, outcome.tokens.size());
      break;
    case Function::kLookup:
      append_first_reading(out, outcome.word);
      break;
    case Function::kStats:
    case Function::kRunCodeswitch:
    case Function::kRunNer:
    case Function::kAnalyze:
      // These four functions share one summary: codeswitch results give token and span counts plus
      // shares, entity results give token and entity counts, and the rest give the word count.
      if (gives_codeswitch(task)) {
        out += ",\"tokens\":";
        append_count(out, outcome.codeswitch.tokens.size());
        out += ",\"spans\":";
        append_count(out, outcome.codeswitch.spans.size());
        append_shares(out, outcome.codeswitch.stats);
      } else if (gives_entities(task)) {
        out += ",\"tokens\":";
        append_count(out, outcome.ner.tokens.size());
        out += ",\"entities\":";
        append_count(out, outcome.ner.entities.size());
      } else {
        out += ",\"tokens\":";
        append_count(out, outcome.words.size());
      }
      break;
  }
  end_row(out);
}

// Entities are numbered from 0 within each item. token_end is one past the last index, so indices
// [3, 4, 5] give token_start 3 and token_end 6; an entity with no indices gets nulls for both.
void append_entity_rows(OutBuffer& out, std::string_view prefix, const NerOutput& ner) {
  std::uint64_t position = 0;
  for (const NerEntity& entity : ner.entities) {
    begin_row(out, prefix);
    out += ",\"entity\":";
    append_count(out, position++);
    out += ",\"text\":";
    append_string(out, entity.text);
    out += ",\"label\":";
    append_string(out, entity.entity_type);
    out += ",\"start\":";
    append_count(out, entity.start);
    out += ",\"end\":";
    append_count(out, entity.end);
    if (entity.token_indices.empty()) {
      out += ",\"token_start\":null,\"token_end\":null";
    } else {
      out += ",\"token_start\":";
      append_count(out, entity.token_indices.front());
      out += ",\"token_end\":";
      append_count(out, entity.token_indices.back() + 1);
    }
    out += ",\"confidence\":";
    append_float(out, entity.confidence);
    end_row(out);
  }
}

void append_span_rows(OutBuffer& out, std::string_view prefix, const CodeSwitchResult& result) {
  // A span is a maximal run of tokens of one language: its tokens are the next ones of its
  // language.
  std::size_t next = 0;
  std::uint64_t position = 0;
  for (const LangSpan& span : result.spans) {
    // Spans and tokens are walked together in order. Tokens of languages fr, fr, darija under
    // spans fr, darija give token ranges 0–2 and 2–3.
    const std::size_t first = next;
    while (next < result.tokens.size() && result.tokens[next].lang == span.lang) ++next;
    begin_row(out, prefix);
    out += ",\"span\":";
    append_count(out, position++);
    out += ",\"text\":";
    append_string(out, span.text);
    out += ",\"lang\":";
    append_string(out, span.lang);
    out += ",\"start\":";
    append_count(out, span.start);
    out += ",\"end\":";
    append_count(out, span.end);
    out += ",\"token_start\":";
    append_count(out, first);
    out += ",\"token_end\":";
    append_count(out, next);
    end_row(out);
  }
}

// Where each of a result's tokens stands in the line, from the line's own tokens: in the chat
// profile the result's tokens are those, one for one (a code-switch token read as Arabizi carries
// its Arabic reading as its text, at the place of the word it reads); in the reference profile
// only when their texts are the line's tokens' texts (a code-switch line read as Arabizi has the
// tokens of its conversion, which stand nowhere in the line).
class TokenPlaces final : public TokenSink {
 public:
  // The result's token texts are gathered first, because token() compares against them while
  // tokenize_into reports the line's tokens.
  template <typename Tokens, typename TextOf>
  TokenPlaces(std::string_view text, Profile profile, const Tokens& tokens, TextOf text_of)
      : one_for_one_(profile == Profile::kChat) {
    places_.reserve(tokens.size());
    texts_.reserve(tokens.size());
    for (const auto& token : tokens) texts_.push_back(text_of(token));
    tokenize_into(text, profile, *this);
    // The places are used only if the line gave exactly as many tokens as the result holds; a
    // shorter line fails here.
    located_ = located_ && places_.size() == texts_.size();
  }
  void token(std::string_view text, std::uint64_t char_offset, bool) override {
    const std::size_t i = places_.size();
    // Once false, located_ stays false. A line token beyond the result's count, or a differing
    // text outside the chat profile, makes it false.
    located_ = located_ && i < texts_.size() && (one_for_one_ || texts_[i] == text);
    // The place is recorded even when the match fails, so that places_ keeps counting the line's
    // tokens for the check in the constructor.
    places_.push_back({char_offset, char_offset + code_point_count(text)});
  }
  // ,"start":S,"end":E of token i, or nulls when the tokens stand nowhere in the line.
  void append(OutBuffer& out, std::size_t i) const {
    // One failed token makes every row of the item get null offsets, so no row is given a place
    // that may be wrong.
    if (!located_) {
      out += ",\"start\":null,\"end\":null";
      return;
    }
    out += ",\"start\":";
    append_count(out, places_[i].first);
    out += ",\"end\":";
    append_count(out, places_[i].second);
  }

 private:
  bool one_for_one_;
  std::vector<std::string_view> texts_;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> places_;
  bool located_ = true;
};

// The row number written is the index the caller passes, which is not always the position in the
// list.
void begin_token_row(OutBuffer& out, std::string_view prefix, std::uint64_t index,
                     std::string_view text) {
  begin_row(out, prefix);
  out += ",\"token\":";
  append_count(out, index);
  out += ",\"text\":";
  append_string(out, text);
}

void append_token_rows(OutBuffer& out, const Task& task, std::string_view prefix,
                       std::string_view text, const Outcome& outcome) {
  // Token rows are numbered by position from 0 and take their offsets from the tokenizer's own
  // char_offset.
  if (task.function == Function::kTokenize) {
    std::uint64_t index = 0;
    for (const TokenView& token : outcome.tokens) {
      begin_token_row(out, prefix, index++, token.text);
      append_offsets(out, token.char_offset, token.text);
      out += token.is_punct ? ",\"is_punct\":true" : ",\"is_punct\":false";
      end_row(out);
    }
    return;
  }
  if (gives_entities(task)) {
    const NerOutput& ner = outcome.ner;
    // The views point into ner.tokens, which outlives places within this function.
    const TokenPlaces places(text, task.profile, ner.tokens,
                             [](const NerTokenTag& t) { return std::string_view(t.token); });
    for (std::size_t i = 0; i < ner.tokens.size(); ++i) {
      const NerTokenTag& tag = ner.tokens[i];
      // The row number is the tag's own index, while its place is looked up by its position i in
      // the list.
      begin_token_row(out, prefix, tag.index, tag.token);
      places.append(out, i);
      out += ",\"label\":";
      append_optional_string(out, tag.ner_tag);
      end_row(out);
    }
    return;
  }
  if (gives_codeswitch(task)) {
    const std::vector<LangToken>& tokens = outcome.codeswitch.tokens;
    const TokenPlaces places(text, task.profile, tokens,
                             [](const LangToken& t) { return std::string_view(t.token); });
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const LangToken& token = tokens[i];
      begin_token_row(out, prefix, token.index, token.token);
      places.append(out, i);
      out += ",\"lang\":";
      append_string(out, token.lang);
      out += ",\"latin\":";
      append_optional_string(out, token.latin);
      out += ",\"confidence\":";
      append_float(out, token.confidence);
      end_row(out);
    }
    return;
  }
  // Plain analyze words carry their own offsets, so no second tokenization is needed.
  for (const WordAnalysis& word : outcome.words) {
    begin_token_row(out, prefix, word.index, word.token);
    append_offsets(out, word.char_offset, word.token);
    if (task.mode == AnalyzeMode::kCompact) {
      out += ",\"lang\":";
      if (word.entries.empty()) {
        append_null(out);
      } else {
        append_string(out, word.entries.front().lang);
      }
    } else {
      append_first_reading(out, word);
    }
    end_row(out);
  }
}

}  // namespace

// Names must match exactly; any other name gives nullopt.
std::optional<Table> table_named(std::string_view name) {
  if (name == "lines") return Table::kLines;
  if (name == "entities") return Table::kEntities;
  if (name == "tokens") return Table::kTokens;
  if (name == "spans") return Table::kSpans;
  return std::nullopt;
}

// stats fits no table at all. analyze gets token rows in compact, ner and codeswitch modes, and in
// full mode only with no field list.
bool table_fits(const Task& task, Table table) {
  if (task.function == Function::kStats) return false;
  switch (table) {
    case Table::kLines:
      return true;
    case Table::kEntities:
      return gives_entities(task);
    case Table::kSpans:
      return gives_codeswitch(task);
    case Table::kTokens:
      switch (task.function) {
        case Function::kTokenize:
        case Function::kRunNer:
        case Function::kRunCodeswitch:
          return true;
        case Function::kAnalyze:
          return !task.fields || task.mode == AnalyzeMode::kCompact ||
                 task.mode == AnalyzeMode::kNer || task.mode == AnalyzeMode::kCodeswitch;
        default:
          return false;
      }
  }
  // Reached only by a table value that is not named in the switch.
  return false;
}

// Does not call table_fits itself. Each table reads its own member of the outcome, whatever the
// task's function.
void append_rows(OutBuffer& out, const Task& task, Table table, std::string_view prefix,
                 std::string_view text, const Outcome& outcome) {
  switch (table) {
    case Table::kLines:
      return append_line_row(out, task, prefix, outcome);
    case Table::kEntities:
      return append_entity_rows(out, prefix, outcome.ner);
    case Table::kSpans:
      return append_span_rows(out, prefix, outcome.codeswitch);
    case Table::kTokens:
      return append_token_rows(out, task, prefix, text, outcome);
  }
}

}  // namespace lisanet::engine
