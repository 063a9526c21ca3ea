#include "script/script.h"

#include <cstddef>

#include "common/utf8.h"

namespace lisanet {

Script detect_script(std::string_view text) {
  std::size_t arabic = 0;
  std::size_t latin = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  while (p < end) {
    const unsigned char b = *p;
    if (b < 0x80) {  // ASCII: only letters count
      latin += static_cast<unsigned char>((b | 0x20) - 'a') < 26;
      ++p;
    } else if (b >= 0xC0 && b < 0xE0 && p + 1 < end) {
      // Two-byte sequences: lead bytes D8..DB are exactly U+0600..U+06FF, and DD followed by
      // 90..BF is U+0750..U+077F; nothing else of two bytes is Arabic script. The byte after the
      // lead is not checked (that costs this loop about 8%): in malformed text a two-byte lead
      // takes whatever byte follows it, which stays within the text.
      arabic += (b >= 0xD8 && b <= 0xDB) || (b == 0xDD && p[1] >= 0x90);
      p += 2;
    } else {
      std::size_t i =
          static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(text.data()));
      arabic += is_arabic_script_char(next_code_point(text, i));
      p = reinterpret_cast<const unsigned char*>(text.data()) + i;
    }
  }
  if (arabic == 0 && latin == 0) return Script::kUnknown;
  if (latin == 0) return Script::kArabic;
  if (arabic == 0) return Script::kLatin;
  const double ratio = static_cast<double>(latin) / static_cast<double>(arabic + latin);
  if (ratio < 0.15) return Script::kArabic;
  if (ratio > 0.85) return Script::kLatin;
  return Script::kMixed;
}

}  // namespace lisanet
