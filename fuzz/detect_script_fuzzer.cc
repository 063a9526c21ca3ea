// Script detection on any bytes against a plain count over decoded units: the byte-level fast
// paths must classify exactly as decoding would (malformed two-byte pairs aside, read as the fast
// path reads them).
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
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (b >= 0xC0 && b < 0xE0 && i + 1 < text.size() && !(b >= 0xC2 && (next & 0xC0) == 0x80)) {
      // A malformed pair: the fast path lets a two-byte lead take the next byte whatever it is.
      arabic += (b >= 0xD8 && b <= 0xDB) || (b == 0xDD && next >= 0x90);
      i += 2;
      continue;
    }
    const char32_t c = next_code_point(text, i);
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
