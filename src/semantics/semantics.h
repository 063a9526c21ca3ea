// Semantic recognizers: one optional label per token, from each token's shape (pass 1) and then
// from fixed word lists and the labels of its neighbours (pass 2).
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/knowledge.h"
#include "common/profile.h"

namespace lisanet {

// The fourteen labels. Labels are views of these static strings. (Single constants are kCamelCase,
// fixed lists such as CURRENCY_WORDS keep their UPPER_CASE names: see common/knowledge.h.)
inline constexpr std::string_view kLabelPunct = "PUNCT";
inline constexpr std::string_view kLabelEmail = "EMAIL";
inline constexpr std::string_view kLabelUrl = "URL";
inline constexpr std::string_view kLabelPhone = "PHONE";
inline constexpr std::string_view kLabelPercent = "PERCENT";
inline constexpr std::string_view kLabelDate = "DATE";
inline constexpr std::string_view kLabelDecimal = "DECIMAL";
inline constexpr std::string_view kLabelCardinal = "CARDINAL";
inline constexpr std::string_view kLabelTime = "TIME";
inline constexpr std::string_view kLabelMoney = "MONEY";
inline constexpr std::string_view kLabelMeasure = "MEASURE";
inline constexpr std::string_view kLabelAddress = "ADDRESS";
inline constexpr std::string_view kLabelOrdinal = "ORDINAL";
inline constexpr std::string_view kLabelFraction = "FRACTION";

using Label = std::optional<std::string_view>;

// One label (or none) per token text, same length and order. The context rules read the word lists
// of knowledge.semantic_words; the single-token patterns (pattern_label) the shipped ones. In the
// chat profile a fraction word, a unit word and "واحد" keep their label only beside a number.
std::vector<Label> tag_semantics(std::span<const std::string_view> texts,
                                 const Knowledge& knowledge, Profile profile);

}  // namespace lisanet
