// analyze: the per-token analysis (full, compact or restricted to named fields), or the
// code-switch or entity result of the same phrase.
#include <optional>
#include <string_view>
#include <vector>

#include "codeswitch/codeswitch.h"
#include "module/builders.h"
#include "module/codeswitch_dict.h"
#include "module/functions.h"
#include "module/ner_dict.h"
#include "module/word_analysis_dict.h"
#include "ner_mod/ner.h"
#include "router/router.h"

namespace lisanet::py {
namespace {

const StaticStr kToken{"token"}, kIndex{"index"}, kCharOffset{"char_offset"}, kEntries{"entries"},
    kStem{"stem"}, kSemantic{"semantic"}, kCategory{"category"}, kConfidence{"confidence"},
    kLang{"lang"}, kLatin{"latin"};

// The fields a caller may name, each with its key.
enum class Field {
  kToken,
  kIndex,
  kCharOffset,
  kEntries,
  kStem,
  kSemantic,
  kCategory,
  kConfidence,
  kLang,
  kLatin
};

struct FieldName {
  std::string_view name;
  Field field;
  const StaticStr& key;
};

const FieldName kFieldNames[] = {
    {"token", Field::kToken, kToken},
    {"index", Field::kIndex, kIndex},
    {"char_offset", Field::kCharOffset, kCharOffset},
    {"entries", Field::kEntries, kEntries},
    {"stem", Field::kStem, kStem},
    {"semantic", Field::kSemantic, kSemantic},
    {"category", Field::kCategory, kCategory},
    {"confidence", Field::kConfidence, kConfidence},
    {"lang", Field::kLang, kLang},
    {"latin", Field::kLatin, kLatin},
};

// The requested fields in the caller's order; unknown names are skipped and a repeated name keeps
// its first position (setting a key twice would not move it either).
std::vector<const FieldName*> requested_fields(const std::vector<std::string>& names) {
  std::vector<const FieldName*> fields;
  for (const std::string& name : names) {
    for (const FieldName& f : kFieldNames) {
      if (f.name != name) continue;
      bool seen = false;
      for (const FieldName* g : fields) seen = seen || g == &f;
      if (!seen) fields.push_back(&f);
      break;
    }
  }
  return fields;
}

const Entry* first_entry(const WordAnalysis& record) {
  return record.entries.empty() ? nullptr : &record.entries.front();
}

PyRef field_value(const WordAnalysis& record, Field field) {
  const Entry* first = first_entry(record);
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
      return first != nullptr ? make_text(first->category) : make_none();
    case Field::kConfidence:
      return make_float(record.confidence);
    case Field::kLang:
      return first != nullptr ? make_text(first->lang) : make_none();
    case Field::kLatin:
      return first != nullptr && first->latin_word ? make_text(*first->latin_word) : make_none();
  }
  return make_none();
}

PyRef compact_dict(const WordAnalysis& record) {
  PyRef d = new_result_dict();
  set_text(d.get(), kToken, record.token);
  set_count(d.get(), kIndex, record.index);
  set_item(d.get(), kLang, field_value(record, Field::kLang));
  return d;
}

}  // namespace

PyRef analyze_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  PyObject* slots[kMaxParams];
  extract_arguments(kAnalyzeSignature, args, nargs, kwnames, slots);
  const std::string_view phrase = extract_text(slots[0], "phrase");
  const std::string_view mode = extract_optional_text(slots[1], "mode").value_or("full");
  const std::optional<std::vector<std::string>> fields =
      extract_optional_text_list(slots[2], "fields");

  if (mode == "codeswitch") return codeswitch_result_to_dict(identify_languages(phrase));
  if (mode == "ner") return ner_output_to_dict(recognize_entities(phrase, NerOptions{}));

  const std::vector<WordAnalysis> records = route_words(master_lexicon(), phrase, RouterOptions{});
  if (mode == "compact") return build_list(records, compact_dict);
  if (!fields) return build_list(records, word_analysis_to_dict);
  const std::vector<const FieldName*> wanted = requested_fields(*fields);
  return build_list(records, [&wanted](const WordAnalysis& record) {
    PyRef d = new_result_dict();
    for (const FieldName* f : wanted) set_item(d.get(), f->key, field_value(record, f->field));
    return d;
  });
}

}  // namespace lisanet::py
