// Script detection: is a text written in Arabic script, Latin script, a mixture, or neither?
#pragma once

#include <string_view>

namespace lisanet {

// True for a code point of the Arabic blocks U+0600..U+06FF, U+0750..U+077F, U+08A0..U+08FF and of
// the presentation forms U+FB50..U+FDFF, U+FE70..U+FEFF: letters, digits, marks, punctuation and
// U+FEFF alike.
constexpr bool is_arabic_script_char(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
         (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

enum class Script { kArabic, kLatin, kMixed, kUnknown };

// Counts Arabic-script code points against ASCII letters (everything else is ignored; accented
// Latin letters too). Neither: kUnknown. One kind only: that kind. Both: the Latin share r decides,
// r < 0.15 kArabic, r > 0.85 kLatin, otherwise (the bounds included) kMixed. One pass, no
// allocation.
Script detect_script(std::string_view text);

}  // namespace lisanet
