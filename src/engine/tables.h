// Flat tables: the rows of one item's result, one per entity, token, language span or line, each
// a JSON object on its own line. Every table names things the same way: "text" is the row's own
// text, "start" and "end" its code-point offsets (end excluded), "entity", "token" and "span" its
// position within the line, "token_start" and "token_end" the tokens it covers (end excluded),
// "label" an entity type, "lang" a language.
#pragma once

#include <optional>
#include <string_view>

#include "engine/out_buffer.h"
#include "engine/task.h"

namespace lisanet::engine {

enum class Table : std::uint8_t { kLines, kEntities, kTokens, kSpans };

// The table of a name ("entities"), or nothing.
std::optional<Table> table_named(std::string_view name);

// Whether the task's results give rows of this table: entities from run_ner and analyze's ner
// mode; spans from run_codeswitch and analyze's codeswitch mode; tokens from tokenize, run_ner,
// run_codeswitch and analyze (without requested fields); lines from every task.
bool table_fits(const Task& task, Table table);

// Appends the rows of one item. Each row is "{" + prefix + its own members + "}\n", where prefix
// holds the members every row of the item starts with (file, line, the input's fields; not empty).
// Lines rows then hold the result's scalar columns:
//   detect_script: script; normalize_arabic: normalized; arabizi_to_arabic: arabic;
//   normalize: normalized, script, method; tokenize and analyze: tokens (a count);
//   lookup: lang, latin, category, stem, semantic, confidence (of the first reading);
//   run_codeswitch: tokens, spans, then the share of each language (darija ... unknown);
//   run_ner: tokens, entities.
// Entity rows: entity, text, label, start, end, token_start, token_end, confidence.
// Span rows: span, text, lang, start, end, token_start, token_end.
// Token rows: token, text, start, end, then tokenize: is_punct; run_ner: label; run_codeswitch:
// lang, latin, confidence; analyze: lang, latin, category, stem, semantic, confidence (compact
// mode: lang). A code-switch token's offsets are null when its line was read as Arabizi and its
// tokens are those of the converted text.
void append_rows(OutBuffer& out, const Task& task, Table table, std::string_view prefix,
                 std::string_view text, const Outcome& outcome);

}  // namespace lisanet::engine
