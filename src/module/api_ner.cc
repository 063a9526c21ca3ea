// run_ner.
#include <optional>
#include <string>
#include <vector>

#include "module/conversions.h"
#include "module/functions.h"
#include "module/ner_dict.h"
#include "ner_mod/ner.h"

namespace lisanet::py {

// Each of the five config switches is read by its name; a missing key reads as false, and keys
// outside these five are ignored.
PyRef run_ner_body(const Arguments& args, KnowledgeOf knowledge_of) {
  const std::string_view phrase = to_text(args, 0);
  const std::optional<std::vector<std::string>> labels = to_optional_text_list(args, 1);
  const std::optional<SwitchMap> config = to_optional_switch_map(args, 2);
  const auto [profile, knowledge] = setting_of(args, knowledge_of);

  NerOptions options;
  if (config) {
    options.router.disable_lexicon = switch_value(*config, "disable_lexicon");
    options.router.disable_morphology = switch_value(*config, "disable_morphology");
    options.router.disable_semantic = switch_value(*config, "disable_semantic");
    options.router.disable_temporal = switch_value(*config, "disable_temporal");
    options.disable_ner_triggers = switch_value(*config, "disable_ner_triggers");
  }
  NerOutput output = recognize_entities(phrase, options, knowledge, profile);
  // The label filter runs on the finished output, so it never changes how entities are recognized;
  // when labels is absent, every entity is kept.
  if (labels) keep_labels(output, *labels);
  return ner_output_to_dict(output);
}

}  // namespace lisanet::py
