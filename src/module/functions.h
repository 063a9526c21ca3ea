// The nine functions of the API, each declared once: its signature and its body. A module binds
// each signature as it is (lisanet) or with a keyword-only profile (lisanet_tools._native); the
// body converts the bound arguments, runs the core in the call's profile and builds the result.
//
// Each body reads the profile once, after its other arguments (to_profile: the reference for every
// lisanet function). The core's stages do not take a profile yet: until they do, both profiles run
// the reference, and that line is where a body will pass it down.
#pragma once

#include <array>

#include "module/binding.h"
#include "module/py_ref.h"

namespace lisanet::py {

using Body = PyRef (*)(const Arguments& args);

struct Function {
  Signature signature;
  Body body;
};

PyRef analyze_body(const Arguments& args);
PyRef run_ner_body(const Arguments& args);
PyRef run_codeswitch_body(const Arguments& args);
PyRef lookup_body(const Arguments& args);
PyRef normalize_arabic_body(const Arguments& args);
PyRef arabizi_to_arabic_body(const Arguments& args);
PyRef normalize_body(const Arguments& args);
PyRef tokenize_body(const Arguments& args);
PyRef detect_script_body(const Arguments& args);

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
