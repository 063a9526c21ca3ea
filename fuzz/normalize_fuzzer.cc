// Combined normalization on any bytes, in each profile, agrees with its parts: the detected script
// picks the method, and the result is exactly what that method gives.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_util.h"
#include "script/arabizi.h"
#include "script/normalize.h"
#include "script/normalize_arabic.h"
#include "script/script.h"

using namespace lisanet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const Profile profile : fuzz::kProfiles) {
    const Knowledge& k = fuzz::knowledge_of(profile);
    const Normalization n = normalize(text, k, profile);
    FUZZ_CHECK(n.script == detect_script(text));
    switch (n.script) {
      case Script::kArabic:
        FUZZ_CHECK(n.method == NormalizeMethod::kNormalizeArabic);
        FUZZ_CHECK(n.normalized == normalize_arabic(text, profile));
        break;
      case Script::kLatin:
        FUZZ_CHECK(n.method == NormalizeMethod::kArabiziToArabic);
        FUZZ_CHECK(n.normalized == arabizi_to_arabic(text, k, profile));
        break;
      case Script::kMixed:
        FUZZ_CHECK(n.method == NormalizeMethod::kMixed);
        FUZZ_CHECK(n.normalized == normalize_arabic(arabizi_to_arabic(text, k, profile), profile));
        break;
      case Script::kUnknown:
        FUZZ_CHECK(n.method == NormalizeMethod::kNone);
        FUZZ_CHECK(n.normalized == text);
        break;
    }
  }
  return 0;
}
