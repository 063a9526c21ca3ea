// Combined normalization: detect the script, then normalize Arabic, convert Arabizi, or both.
#pragma once

#include <string>
#include <string_view>

#include "common/knowledge.h"
#include "common/profile.h"
#include "script/script.h"

namespace lisanet {

enum class NormalizeMethod {
  kNormalizeArabic,  // Arabic script: normalize_arabic
  kArabiziToArabic,  // Latin script: arabizi_to_arabic
  kMixed,            // both: arabizi_to_arabic, then normalize_arabic on its result
  kNone,             // neither script: the text unchanged
};

struct Normalization {
  std::string normalized;
  Script script;
  NormalizeMethod method;
};

// The text normalized as its detected script requires, by the profile's normalize_arabic and
// arabizi_to_arabic.
Normalization normalize(std::string_view text, const Knowledge& knowledge, Profile profile);

}  // namespace lisanet
