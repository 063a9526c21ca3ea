/*
 * Chooses a normalization from the detected script and reports both the script and the method
 * used. Mixed text is converted from Arabizi first, so normalize_arabic also covers the converted
 * words.
 */
#include "script/normalize.h"

#include "script/arabizi.h"
#include "script/normalize_arabic.h"

namespace lisanet {

Normalization normalize(std::string_view text, const Knowledge& knowledge, Profile profile) {
  const Script script = detect_script(text);
  switch (script) {
    case Script::kArabic:
      return {normalize_arabic(text, profile), script, NormalizeMethod::kNormalizeArabic};
    case Script::kLatin:
      return {arabizi_to_arabic(text, knowledge, profile), script,
              NormalizeMethod::kArabiziToArabic};
    case Script::kMixed:
      return {normalize_arabic(arabizi_to_arabic(text, knowledge, profile), profile), script,
              NormalizeMethod::kMixed};
    case Script::kUnknown:
      break;
  }
  // Text with neither Arabic-script characters nor ASCII letters (kUnknown) comes back as an
  // unchanged copy.
  return {std::string(text), script, NormalizeMethod::kNone};
}

}  // namespace lisanet
