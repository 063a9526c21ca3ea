// The Python form of a code-switch result, shared by run_codeswitch and analyze(mode="codeswitch").
#pragma once

#include "codeswitch/codeswitch.h"
#include "module/py_ref.h"

namespace lisanet::py {

// {"spans": [{"text", "lang", "start", "end"}], "tokens": [{"token", "index", "lang", "latin",
// "confidence"}], "stats": {"darija", "fr", "en", "es", "num", "punct", "other", "unknown"}}
PyRef codeswitch_result_to_dict(const CodeSwitchResult& result);

}  // namespace lisanet::py
