// The nine functions of the API, each declared once: its signature and its body. A module binds
// each signature as it is (lisanet) or with a keyword-only profile (lisanet_tools._native); the
// body converts the bound arguments, runs the core in the call's profile and builds the result.
//
// Each body reads the profile once, after its other arguments (setting_of: the reference for every
// lisanet function), and passes it to the core with that profile's knowledge, which the module
// supplies: lisanet's knows the reference knowledge only, so its link never pulls in the chat
// tables; the companion's gives the chat profile shipped_chat_knowledge().
#pragma once

#include <array>

#include "common/knowledge.h"
#include "common/profile.h"
#include "module/binding.h"
#include "module/conversions.h"
#include "module/py_ref.h"

namespace lisanet::py {

// The knowledge a module runs a profile with.
using KnowledgeOf = const Knowledge& (*)(Profile profile);

using Body = PyRef (*)(const Arguments& args, KnowledgeOf knowledge_of);

// What a call runs with: its profile and that profile's knowledge.
struct Setting {
  Profile profile;
  const Knowledge& knowledge;
};

// The call's profile (to_profile: read after every other argument, so that an earlier argument's
// fault is the one reported) and its knowledge.
inline Setting setting_of(const Arguments& args, KnowledgeOf knowledge_of) {
  const Profile profile = to_profile(args);
  return {profile, knowledge_of(profile)};
}

struct Function {
  Signature signature;
  Body body;
};

PyRef analyze_body(const Arguments& args, KnowledgeOf knowledge_of);
PyRef run_ner_body(const Arguments& args, KnowledgeOf knowledge_of);
PyRef run_codeswitch_body(const Arguments& args, KnowledgeOf knowledge_of);
PyRef lookup_body(const Arguments& args, KnowledgeOf knowledge_of);
PyRef normalize_arabic_body(const Arguments& args, KnowledgeOf knowledge_of);
PyRef arabizi_to_arabic_body(const Arguments& args, KnowledgeOf knowledge_of);
PyRef normalize_body(const Arguments& args, KnowledgeOf knowledge_of);
PyRef tokenize_body(const Arguments& args, KnowledgeOf knowledge_of);
PyRef detect_script_body(const Arguments& args, KnowledgeOf knowledge_of);

// The declarations, in a namespace of their own: some of their names are labels' too (keys.h).
namespace api {

inline constexpr Function kAnalyze{{"analyze", {{"phrase"}, {"mode", "None"}, {"fields", "None"}}},
                                   analyze_body};
inline constexpr Function kRunNer{{"run_ner", {{"phrase"}, {"labels", "None"}, {"config", "None"}}},
                                  run_ner_body};
inline constexpr Function kRunCodeswitch{{"run_codeswitch", {{"phrase"}}}, run_codeswitch_body};
inline constexpr Function kLookup{{"lookup", {{"word"}}}, lookup_body};
inline constexpr Function kNormalizeArabic{{"normalize_arabic", {{"text"}}}, normalize_arabic_body};
inline constexpr Function kArabiziToArabic{{"arabizi_to_arabic", {{"text"}}},
                                           arabizi_to_arabic_body};
inline constexpr Function kNormalize{{"normalize", {{"text"}}}, normalize_body};
inline constexpr Function kTokenize{{"tokenize", {{"text"}}}, tokenize_body};
inline constexpr Function kDetectScript{{"detect_script", {{"text"}}}, detect_script_body};

}  // namespace api

// In the order of __all__.
inline constexpr std::array<const Function*, 9> kFunctions = {
    &api::kAnalyze,   &api::kRunNer,          &api::kRunCodeswitch,
    &api::kLookup,    &api::kNormalizeArabic, &api::kArabiziToArabic,
    &api::kNormalize, &api::kTokenize,        &api::kDetectScript,
};

}  // namespace lisanet::py
