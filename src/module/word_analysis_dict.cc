#include "module/word_analysis_dict.h"

#include <optional>
#include <string_view>

#include "module/builders.h"

namespace lisanet::py {
namespace {

const StaticStr kLang{"lang"};
const StaticStr kLatinWord{"latin_word"};
const StaticStr kProb{"prob"};
const StaticStr kCategory{"category"};

const StaticStr kMatchedStem{"matched_stem"};
const StaticStr kStrippedPrefix{"stripped_prefix"};
const StaticStr kStrippedSuffix{"stripped_suffix"};
const StaticStr kNormalized{"normalized"};

const StaticStr kToken{"token"};
const StaticStr kIndex{"index"};
const StaticStr kCharOffset{"char_offset"};
const StaticStr kEntries{"entries"};
const StaticStr kStem{"stem"};
const StaticStr kSemantic{"semantic"};
const StaticStr kConfidence{"confidence"};

}  // namespace

PyRef entry_to_dict(const Entry& entry) {
  PyRef dict = new_result_dict();
  set_text(dict.get(), kLang, entry.lang);
  set_optional_text(dict.get(), kLatinWord, entry.latin_word);
  set_float(dict.get(), kProb, entry.prob);
  set_text(dict.get(), kCategory, entry.category);
  return dict;
}

PyRef stem_to_dict(const StemInfo& stem) {
  PyRef dict = new_result_dict();
  set_text(dict.get(), kMatchedStem, stem.matched_stem);
  set_optional_text(dict.get(), kStrippedPrefix, stem.stripped_prefix);
  set_optional_text(dict.get(), kStrippedSuffix, stem.stripped_suffix);
  set_bool(dict.get(), kNormalized, stem.normalized);
  return dict;
}

PyRef word_analysis_to_dict(const WordAnalysis& analysis) {
  PyRef dict = new_result_dict();
  set_text(dict.get(), kToken, analysis.token);
  set_count(dict.get(), kIndex, analysis.index);
  set_count(dict.get(), kCharOffset, analysis.char_offset);
  set_list(dict.get(), kEntries, build_list(analysis.entries, entry_to_dict));
  set_item(dict.get(), kStem, analysis.stem ? stem_to_dict(*analysis.stem) : make_none());
  set_optional_text(dict.get(), kSemantic, analysis.semantic);
  set_float(dict.get(), kConfidence, analysis.confidence);
  return dict;
}

}  // namespace lisanet::py
