// The readable one-line form of a result (the command's --text output), byte for byte as the
// companion's formatters write it from the Python value.
#pragma once

#include <string_view>

#include "engine/out_buffer.h"
#include "engine/task.h"

namespace lisanet::engine {

// Appends the line for one item, without its newline; a line feed or carriage return inside the
// result is written as a space, so that one item stays one line.
//   detect_script, normalize_arabic, arabizi_to_arabic: the result itself
//   normalize:      "<normalized>   (<script>, <method>)"
//   tokenize:       token texts joined by " | "
//   lookup:         "<lang>[=<latin_word>] (<category>)" per reading, joined by ", ", then
//                   " via <matched stem>" for a hit through a variant; "(unknown)" without readings
//   run_codeswitch: "[<lang>] <span text>" per span, joined by two spaces
//   run_ner:        "[<type>: <text>]" per entity, joined by two spaces; "(no entities)"
//   analyze:        per token "token/first language/semantic label" (the full record) or the
//                   values of its keys but "index" (compact, requested fields) joined by "/", with
//                   "-" for null, JSON for lists and records, Python's str() for numbers; tokens
//                   joined by two spaces; modes codeswitch and ner as run_codeswitch and run_ner.
void append_readable(OutBuffer& out, const Task& task, const Outcome& outcome);

}  // namespace lisanet::engine
