#include "script/script.h"

#include <cstddef>

#include "common/utf8.h"

namespace lisanet {

Script detect_script(std::string_view text) {
  std::size_t arabic = 0;
  std::size_t latin = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {  // ASCII fast path: only letters count
      latin += is_ascii_letter(b);
      ++i;
      continue;
    }
    arabic += is_arabic_script_char(next_code_point(text, i));
  }
  if (arabic == 0 && latin == 0) return Script::kUnknown;
  if (latin == 0) return Script::kArabic;
  if (arabic == 0) return Script::kLatin;
  const double ratio = static_cast<double>(latin) / static_cast<double>(arabic + latin);
  if (ratio < 0.15) return Script::kArabic;
  if (ratio > 0.85) return Script::kLatin;
  return Script::kMixed;
}

std::string_view script_label(Script script) {
  switch (script) {
    case Script::kArabic:
      return "arabic";
    case Script::kLatin:
      return "latin";
    case Script::kMixed:
      return "mixed";
    case Script::kUnknown:
      break;
  }
  return "unknown";
}

}  // namespace lisanet
