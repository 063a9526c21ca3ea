// Arabic normalization on any bytes, in each profile: the result is valid UTF-8 in which no removed
// or unmapped character survives, runs are collapsed (a chat letter may stand twice) and the ends
// trimmed; every malformed byte shows as a U+FFFD of its own (no rule removes one).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/unicode_props.h"
#include "fuzz/fuzz_util.h"
#include "script/normalize_arabic.h"

using namespace lisanet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t replaced_in = 0;
  for (char32_t c : fuzz::units(text)) replaced_in += is_escaped_byte(c) || c == 0xFFFD;
  for (const Profile profile : fuzz::kProfiles) {
    const std::string out = normalize_arabic(text, profile);
    std::size_t replaced_out = 0;
    const auto us = fuzz::units(out);
    for (char32_t c : us) {
      FUZZ_CHECK(!is_escaped_byte(c));
      replaced_out += c == 0xFFFD;
      FUZZ_CHECK(c != 0x0622 && c != 0x0623 && c != 0x0625 && c != 0x06CC);     // mapped
      FUZZ_CHECK(c != 0x0640 && c != 0x0670 && !(c >= 0x064B && c <= 0x065F));  // removed
    }
    FUZZ_CHECK(replaced_in == replaced_out);
    if (!us.empty()) FUZZ_CHECK(!is_white_space(us.front()) && !is_white_space(us.back()));
    // No run of a space or collapsible character; in chat, a letter may stand twice, never three
    // times.
    for (std::size_t k = 1; k < us.size(); ++k) {
      if (us[k] != us[k - 1] || !(us[k] == U' ' || is_collapsible(us[k]))) continue;
      FUZZ_CHECK(profile == Profile::kChat && is_alphabetic(us[k]));
      FUZZ_CHECK(k < 2 || us[k - 2] != us[k]);
    }
  }
  return 0;
}
