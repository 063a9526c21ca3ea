// Digits, counts and the single-token patterns of the semantic recognizers: how one token text
// is labelled from its own shape, before any neighbour is looked at.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "semantics/semantics.h"

namespace lisanet {

// An unsigned 32-bit count: an optional leading "+", then ASCII digits only. Fails (nullopt) on
// the empty text, a lone "+" or "-", any other character, or a value above 4294967295. Leading
// zeros are allowed.
std::optional<std::uint32_t> parse_count(std::string_view text);

// parse_count of the text with every Arabic-Indic digit read as the ASCII digit of its value.
std::optional<std::uint32_t> parse_count_any_digits(std::string_view text);

// True exactly for the six clock fractions joined to "و": ونص وربع وثلث وونص وتلت وقسمين.
bool is_time_fraction_word(std::string_view text);

// The label of one token text from its shape alone (the first of the thirteen single-token
// patterns that matches), or no label. The empty text is "PUNCT". Linear in the text's length.
Label pattern_label(std::string_view text);

}  // namespace lisanet
