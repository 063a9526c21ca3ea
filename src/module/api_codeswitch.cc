// run_codeswitch.
#include "codeswitch/codeswitch.h"
#include "module/codeswitch_dict.h"
#include "module/conversions.h"
#include "module/functions.h"

namespace lisanet::py {

// Reads the phrase and then the profile with its knowledge, and converts identify_languages'
// result straight into the Python dict; it takes no further options.
PyRef run_codeswitch_body(const Arguments& args, KnowledgeOf knowledge_of) {
  const std::string_view phrase = to_text(args, 0);
  const auto [profile, knowledge] = setting_of(args, knowledge_of);
  return codeswitch_result_to_dict(identify_languages(phrase, knowledge, profile));
}

}  // namespace lisanet::py
