// Every public header of the core, included together in one unit: names declared in two headers
// of one namespace would clash here first. The boundary's headers come first, as Python.h asks.
#include <gtest/gtest.h>

#include "codeswitch/codeswitch.h"
#include "common/errors.h"
#include "common/knowledge.h"
#include "common/profile.h"
#include "common/unicode_props.h"
#include "common/utf8.h"
#include "module/binding.h"
#include "module/builders.h"
#include "module/call_frame.h"
#include "module/codeswitch_dict.h"
#include "module/conversions.h"
#include "module/extension_module.h"
#include "module/functions.h"
#include "module/keys.h"
#include "module/ner_dict.h"
#include "module/py_ref.h"
#include "module/python_errors.h"
#include "module/text_arguments.h"
#include "module/word_analysis_dict.h"
#include "ner_mod/gazetteers.h"
#include "ner_mod/ner.h"
#include "ner_mod/stages.h"
#include "ner_mod/triggers.h"
#include "router/morphology.h"
#include "router/router.h"
#include "script/arabizi.h"
#include "script/normalize.h"
#include "script/normalize_arabic.h"
#include "script/script.h"
#include "semantics/patterns.h"
#include "semantics/semantics.h"
#include "tokenizer/tokenizer.h"

namespace lisanet {
namespace {

TEST(PublicHeaders, CompileTogether) { SUCCEED(); }

}  // namespace
}  // namespace lisanet
