// Arabizi conversion on any bytes, in each profile: no ASCII capital in the result, and every
// malformed byte of the input is kept, as itself inside an address or number that passes untouched,
// as U+FFFD elsewhere.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_util.h"
#include "script/arabizi.h"

using namespace lisanet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t replaced_in = 0;
  for (char32_t c : fuzz::units(text)) replaced_in += is_escaped_byte(c) || c == 0xFFFD;
  for (const Profile profile : fuzz::kProfiles) {
    const std::string out = arabizi_to_arabic(text, fuzz::knowledge_of(profile), profile);
    for (char c : out) FUZZ_CHECK(!(c >= 'A' && c <= 'Z'));
    std::size_t replaced_out = 0;
    for (char32_t c : fuzz::units(out)) replaced_out += is_escaped_byte(c) || c == 0xFFFD;
    FUZZ_CHECK(replaced_in == replaced_out);
    if (text.empty()) FUZZ_CHECK(out.empty());
  }
  return 0;
}
