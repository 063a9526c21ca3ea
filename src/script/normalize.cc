#include "script/normalize.h"

#include "script/arabizi.h"
#include "script/normalize_arabic.h"

namespace lisanet {

Normalization normalize(std::string_view text) { return normalize(text, arabizi_dictionary()); }

Normalization normalize(std::string_view text, const ArabiziDictionary& dictionary) {
  const Script script = detect_script(text);
  switch (script) {
    case Script::kArabic:
      return {normalize_arabic(text), script, NormalizeMethod::kNormalizeArabic};
    case Script::kLatin:
      return {arabizi_to_arabic(text, dictionary), script, NormalizeMethod::kArabiziToArabic};
    case Script::kMixed:
      return {normalize_arabic(arabizi_to_arabic(text, dictionary)), script,
              NormalizeMethod::kMixed};
    case Script::kUnknown:
      break;
  }
  return {std::string(text), script, NormalizeMethod::kNone};
}

}  // namespace lisanet
