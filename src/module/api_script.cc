// detect_script, normalize_arabic, arabizi_to_arabic, normalize.
#include "module/builders.h"
#include "module/conversions.h"
#include "module/functions.h"
#include "module/keys.h"
#include "script/arabizi.h"
#include "script/normalize.h"
#include "script/normalize_arabic.h"
#include "script/script.h"

namespace lisanet::py {
namespace {

// Maps a Script to its shared label; kUnknown, and any value outside the enumerators, falls
// through to kUnknown.
const StaticStr& script_label(Script script) {
  switch (script) {
    case Script::kArabic:
      return kArabic;
    case Script::kLatin:
      return kLatin;
    case Script::kMixed:
      return kMixed;
    case Script::kUnknown:
      break;
  }
  return kUnknown;
}

// Maps a NormalizeMethod to its label; kNone, and any value outside the enumerators, falls through
// to kNone.
const StaticStr& method_label(NormalizeMethod method) {
  switch (method) {
    case NormalizeMethod::kNormalizeArabic:
      return kNormalizeArabic;
    case NormalizeMethod::kArabiziToArabic:
      return kArabiziToArabic;
    case NormalizeMethod::kMixed:
      return kMixed;
    case NormalizeMethod::kNone:
      break;
  }
  return kNone;
}

}  // namespace

// Both profiles detect a script alike: the profile is read for its errors only.
PyRef detect_script_body(const Arguments& args, KnowledgeOf) {
  const std::string_view text = to_text(args, 0);
  to_profile(args);
  return make_label(script_label(detect_script(text)));
}

PyRef normalize_arabic_body(const Arguments& args, KnowledgeOf) {
  const std::string_view text = to_text(args, 0);
  // normalize_arabic takes no knowledge, so only the profile is read, not the full setting.
  const Profile profile = to_profile(args);
  return make_text(normalize_arabic(text, profile));
}

PyRef arabizi_to_arabic_body(const Arguments& args, KnowledgeOf knowledge_of) {
  const std::string_view text = to_text(args, 0);
  // Arabizi conversion needs the profile's knowledge, so setting_of supplies both the profile and
  // the knowledge.
  const auto [profile, knowledge] = setting_of(args, knowledge_of);
  return make_text(arabizi_to_arabic(text, knowledge, profile));
}

PyRef normalize_body(const Arguments& args, KnowledgeOf knowledge_of) {
  const std::string_view text = to_text(args, 0);
  const auto [profile, knowledge] = setting_of(args, knowledge_of);
  const Normalization result = normalize(text, knowledge, profile);
  // "original" echoes the input text, rebuilt from its UTF-8 view, next to the normalized text and
  // the labels of its script and of the method used.
  return make_dict({{kOriginal, make_text(text)},
                    {kNormalized, make_text(result.normalized)},
                    {kScript, make_label(script_label(result.script))},
                    {kMethod, make_label(method_label(result.method))}});
}

}  // namespace lisanet::py
