// Every fixed string of the results, each defined once: dict keys, labels, and the label sets that
// make_label looks a text up in. A word that is both a key and a label ("latin", "unknown") is one
// object.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "module/builders.h"
#include "ner_mod/ner.h"

namespace lisanet::py {

// Keys of the token records: tokenize, lookup, analyze, run_codeswitch and run_ner.
inline const StaticStr kText{"text"};
inline const StaticStr kIsPunct{"is_punct"};
inline const StaticStr kCharOffset{"char_offset"};
inline const StaticStr kToken{"token"};
inline const StaticStr kIndex{"index"};
inline const StaticStr kConfidence{"confidence"};
inline const StaticStr kLang{"lang"};
inline const StaticStr kLatin{"latin"};
inline const StaticStr kStart{"start"};
inline const StaticStr kEnd{"end"};

// Keys of normalize.
inline const StaticStr kOriginal{"original"};
inline const StaticStr kNormalized{"normalized"};
inline const StaticStr kScript{"script"};
inline const StaticStr kMethod{"method"};

// Keys of the lexicon records: a word analysis, its entries and its stem.
inline const StaticStr kEntries{"entries"};
inline const StaticStr kStem{"stem"};
inline const StaticStr kSemantic{"semantic"};
inline const StaticStr kLatinWord{"latin_word"};
inline const StaticStr kProb{"prob"};
inline const StaticStr kCategory{"category"};
inline const StaticStr kMatchedStem{"matched_stem"};
inline const StaticStr kStrippedPrefix{"stripped_prefix"};
inline const StaticStr kStrippedSuffix{"stripped_suffix"};

// Keys of the code-switch result.
inline const StaticStr kSpans{"spans"};
inline const StaticStr kTokens{"tokens"};
inline const StaticStr kStats{"stats"};

// Keys of the entity result.
inline const StaticStr kEntities{"entities"};
inline const StaticStr kEntityType{"entity_type"};
inline const StaticStr kTokenIndices{"token_indices"};
inline const StaticStr kNerTag{"ner_tag"};

// Script labels (detect_script, normalize's "script"); "latin" and "unknown" are also keys.
inline const StaticStr kArabic{"arabic"};
inline const StaticStr kMixed{"mixed"};  // also a method label
inline const StaticStr kUnknown{"unknown"};

// Method labels of normalize.
inline const StaticStr kNormalizeArabic{"normalize_arabic"};
inline const StaticStr kArabiziToArabic{"arabizi_to_arabic"};
inline const StaticStr kNone{"none"};

// A token's language in a code-switch result; the same words are the keys of its statistics.
inline const StaticStr kDarija{"darija"};
inline const StaticStr kFr{"fr"};
inline const StaticStr kEn{"en"};
inline const StaticStr kEs{"es"};
inline const StaticStr kNum{"num"};
inline const StaticStr kPunct{"punct"};
inline const StaticStr kOther{"other"};
inline const StaticStr* const kLangLabels[] = {&kDarija, &kFr,    &kEn,    &kEs,
                                               &kNum,    &kPunct, &kOther, &kUnknown};

namespace internal {
template <std::size_t... I>
constexpr std::array<StaticStr, sizeof...(I)> entity_label_strings(std::index_sequence<I...>) {
  return {StaticStr{ENTITY_LABELS[I]}...};
}
}  // namespace internal

// One string per entry of ENTITY_LABELS, in the same order.
inline const std::array<StaticStr, ENTITY_LABELS.size()> kEntityLabels =
    internal::entity_label_strings(std::make_index_sequence<ENTITY_LABELS.size()>{});

// The texts of punctuation tokens: the one-character set P of tokenizer.h.
inline const StaticStr kPunctTexts[] = {
    StaticStr{"!"},      StaticStr{"\""},     StaticStr{"'"},      StaticStr{"("},
    StaticStr{")"},      StaticStr{","},      StaticStr{"-"},      StaticStr{"."},
    StaticStr{"/"},      StaticStr{":"},      StaticStr{";"},      StaticStr{"?"},
    StaticStr{"["},      StaticStr{"\\"},     StaticStr{"]"},      StaticStr{"`"},
    StaticStr{"{"},      StaticStr{"}"},      StaticStr{"\u00AB"}, StaticStr{"\u00BB"},
    StaticStr{"\u060C"}, StaticStr{"\u061B"}, StaticStr{"\u061F"},
};

}  // namespace lisanet::py
