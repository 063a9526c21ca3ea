// run_ner.
#include "module/builders.h"
#include "module/functions.h"
#include "module/ner_dict.h"
#include "ner_mod/ner.h"

namespace lisanet::py {

PyRef run_ner_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  PyObject* slots[kMaxParams];
  extract_arguments(kRunNerSignature, args, nargs, kwnames, slots);
  const std::string_view phrase = extract_text(slots[0], "phrase");
  const std::optional<std::vector<std::string>> labels =
      extract_optional_text_list(slots[1], "labels");
  const std::optional<SwitchMap> config = extract_optional_switch_map(slots[2], "config");

  NerOptions options;
  if (config) {
    options.router.disable_lexicon = switch_value(*config, "disable_lexicon");
    options.router.disable_morphology = switch_value(*config, "disable_morphology");
    options.router.disable_semantic = switch_value(*config, "disable_semantic");
    options.router.disable_temporal = switch_value(*config, "disable_temporal");
    options.disable_ner_triggers = switch_value(*config, "disable_ner_triggers");
  }
  NerOutput output = recognize_entities(phrase, options);
  if (labels) keep_labels(output, *labels);
  return ner_output_to_dict(output);
}

}  // namespace lisanet::py
