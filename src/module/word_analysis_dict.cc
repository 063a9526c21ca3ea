/*
 * Converts a WordAnalysis record, with its entries and stem, into Python dicts. Two fixed layouts
 * are built inline, while fields_to_dict builds a dict of fields the caller chooses. Both it and
 * field_named go through kFieldKeys, which is indexed by Field, so a field's name and its key come
 * from the same table. The last three fields are read from the record's first entry, which
 * fields_to_dict looks up once and passes down as null when there are no entries.
 */
#include "module/word_analysis_dict.h"

#include <cstddef>
#include <iterator>

#include "module/builders.h"
#include "module/keys.h"

namespace lisanet::py {
namespace {

// Each field's key, in the order of Field.
const StaticStr* const kFieldKeys[] = {&kToken,    &kIndex,    &kCharOffset, &kEntries, &kStem,
                                       &kSemantic, &kCategory, &kConfidence, &kLang,    &kLatin};
// A Field added without a key, or a key added without a Field, fails this check. Order is not
// checked: the keys must follow the order of the enum by hand.
static_assert(std::size(kFieldKeys) == static_cast<std::size_t>(Field::kLatin) + 1);

// Indexes the table by the enumerator's value, so it is valid only for the declared enumerators.
const StaticStr& key_of(Field field) { return *kFieldKeys[static_cast<int>(field)]; }

// `first` is the record's first entry, or null.
PyRef field_value(const WordAnalysis& record, const Entry* first, Field field) {
  switch (field) {
    case Field::kToken:
      return make_text(record.token);
    case Field::kIndex:
      return make_count(record.index);
    case Field::kCharOffset:
      return make_count(record.char_offset);
    case Field::kEntries:
      return build_list(record.entries, entry_to_dict);
    case Field::kStem:
      return record.stem ? stem_to_dict(*record.stem) : make_none();
    case Field::kSemantic:
      return make_optional_text(record.semantic);
    case Field::kCategory:
      // Category, lang and latin are None for a record with no entries; latin is also None when
      // the first entry has no latin_word.
      return first != nullptr ? make_text(first->category) : make_none();
    case Field::kConfidence:
      return make_float(record.confidence);
    case Field::kLang:
      return first != nullptr ? make_text(first->lang) : make_none();
    case Field::kLatin:
      return first != nullptr && first->latin_word ? make_text(*first->latin_word) : make_none();
  }
  // Reached only for a value outside the declared enumerators, which then maps to None.
  return make_none();
}

}  // namespace

PyRef entry_to_dict(const Entry& entry) {
  return make_dict({{kLang, make_text(entry.lang)},
                    {kLatinWord, make_optional_text(entry.latin_word)},
                    {kProb, make_float(entry.prob)},
                    {kCategory, make_text(entry.category)}});
}

PyRef stem_to_dict(const StemInfo& stem) {
  return make_dict({{kMatchedStem, make_text(stem.matched_stem)},
                    {kStrippedPrefix, make_optional_text(stem.stripped_prefix)},
                    {kStrippedSuffix, make_optional_text(stem.stripped_suffix)},
                    {kNormalized, make_bool(stem.normalized)}});
}

std::optional<Field> field_named(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kFieldKeys); ++i) {
    // This is a linear scan over the ten keys, and the index it finds is the Field because the
    // table follows the enum order: the text of kConfidence, at index 7, gives Field::kConfidence.
    if (kFieldKeys[i]->text() == name) return static_cast<Field>(i);
  }
  return std::nullopt;
}

// The whole record and the compact form are written out rather than run through fields_to_dict:
// they make most of the dicts of lookup and analyze, and a loop over fields costs them a few
// percent.
PyRef word_analysis_to_dict(const WordAnalysis& analysis) {
  return make_dict({{kToken, make_text(analysis.token)},
                    {kIndex, make_count(analysis.index)},
                    {kCharOffset, make_count(analysis.char_offset)},
                    {kEntries, build_list(analysis.entries, entry_to_dict)},
                    {kStem, analysis.stem ? stem_to_dict(*analysis.stem) : make_none()},
                    {kSemantic, make_optional_text(analysis.semantic)},
                    {kConfidence, make_float(analysis.confidence)}});
}

PyRef compact_word_analysis_to_dict(const WordAnalysis& analysis) {
  // Lang comes from the first entry only and is None when entries is empty.
  return make_dict(
      {{kToken, make_text(analysis.token)},
       {kIndex, make_count(analysis.index)},
       {kLang, analysis.entries.empty() ? make_none() : make_text(analysis.entries.front().lang)}});
}

PyRef fields_to_dict(const WordAnalysis& analysis, std::span<const Field> fields) {
  const Entry* first = analysis.entries.empty() ? nullptr : &analysis.entries.front();
  PyRef dict = new_result_dict();
  for (Field field : fields) {
    set_item(dict.get(), key_of(field), field_value(analysis, first, field));
  }
  return dict;
}

}  // namespace lisanet::py
