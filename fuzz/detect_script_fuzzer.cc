// Script detection on any bytes against a plain count over decoded units: the byte-level fast
// paths must classify exactly as decoding would.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_util.h"
#include "script/script.h"

using namespace lisanet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t arabic = 0;
  std::size_t latin = 0;
  for (char32_t c : fuzz::units(text)) {
    arabic += is_arabic_script_char(c);
    latin += c < 0x80 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  }
  Script expected = Script::kMixed;
  if (arabic == 0 && latin == 0) {
    expected = Script::kUnknown;
  } else if (latin == 0) {
    expected = Script::kArabic;
  } else if (arabic == 0) {
    expected = Script::kLatin;
  } else {
    const double ratio = static_cast<double>(latin) / static_cast<double>(arabic + latin);
    if (ratio < 0.15) expected = Script::kArabic;
    if (ratio > 0.85) expected = Script::kLatin;
  }
  FUZZ_CHECK(detect_script(text) == expected);
  return 0;
}
