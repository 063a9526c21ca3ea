// run_codeswitch.
#include "codeswitch/codeswitch.h"
#include "module/codeswitch_dict.h"
#include "module/conversions.h"
#include "module/functions.h"

namespace lisanet::py {

PyRef run_codeswitch_body(const Arguments& args) {
  const std::string_view phrase = to_text(args, 0);
  [[maybe_unused]] const Profile profile = to_profile(args);  // not passed down yet: functions.h
  return codeswitch_result_to_dict(identify_languages(phrase));
}

}  // namespace lisanet::py
