// analyze: the per-token analysis (full, compact or restricted to named fields), or the
// code-switch or entity result of the same phrase.
#include <optional>
#include <string_view>
#include <vector>

#include "codeswitch/codeswitch.h"
#include "module/builders.h"
#include "module/codeswitch_dict.h"
#include "module/conversions.h"
#include "module/functions.h"
#include "module/ner_dict.h"
#include "module/word_analysis_dict.h"
#include "ner_mod/ner.h"
#include "router/router.h"

namespace lisanet::py {
namespace {

// The requested fields in the caller's order; unknown names are skipped and a repeated name keeps
// its first position (setting a key twice would not move it either).
std::vector<Field> requested_fields(const std::vector<std::string>& names) {
  std::vector<Field> fields;
  for (const std::string& name : names) {
    const std::optional<Field> field = field_named(name);
    if (!field) continue;
    bool seen = false;
    for (Field f : fields) seen = seen || f == *field;
    if (!seen) fields.push_back(*field);
  }
  return fields;
}

}  // namespace

PyRef analyze_body(const Arguments& args, KnowledgeOf knowledge_of) {
  const std::string_view phrase = to_text(args, 0);
  const std::string_view mode = to_optional_text(args, 1).value_or("full");
  const std::optional<std::vector<std::string>> fields = to_optional_text_list(args, 2);
  const auto [profile, knowledge] = setting_of(args, knowledge_of);

  if (mode == "codeswitch") {
    return codeswitch_result_to_dict(identify_languages(phrase, knowledge, profile));
  }
  if (mode == "ner") {
    return ner_output_to_dict(recognize_entities(phrase, NerOptions{}, knowledge, profile));
  }

  const std::vector<WordAnalysis> records =
      route_words(knowledge, profile, phrase, RouterOptions{});
  if (mode == "compact") return build_list(records, compact_word_analysis_to_dict);
  if (!fields) return build_list(records, word_analysis_to_dict);
  const std::vector<Field> wanted = requested_fields(*fields);
  return build_list(records,
                    [&wanted](const WordAnalysis& r) { return fields_to_dict(r, wanted); });
}

}  // namespace lisanet::py
