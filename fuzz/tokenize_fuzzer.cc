// The tokenizer on any bytes, in each profile: tokens are the text's own units, in order, at their
// offsets, and nothing but the four separators falls between them.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "tokenizer/tokenizer.h"

using namespace lisanet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const Profile profile : fuzz::kProfiles) {
    const std::vector<Token> tokens = tokenize(text, profile);
    std::size_t byte = 0;
    std::uint64_t unit = 0;
    for (const Token& token : tokens) {
      FUZZ_CHECK(!token.text.empty());
      FUZZ_CHECK(token.char_offset >= unit);
      // Only separators lie between the end of the last token and this one.
      while (unit < token.char_offset) {
        FUZZ_CHECK(byte < text.size());
        const char32_t c = next_code_point(text, byte);
        FUZZ_CHECK(c == ' ' || c == '\t' || c == '\n' || c == '\r');
        ++unit;
      }
      FUZZ_CHECK(text.substr(byte, token.text.size()) == token.text);
      const std::size_t length = fuzz::unit_count(token.text);
      // The token must end on a unit boundary of the text itself.
      std::size_t end = byte;
      for (std::size_t k = 0; k < length; ++k) next_code_point(text, end);
      FUZZ_CHECK(end == byte + token.text.size());
      if (token.is_punct) {
        std::size_t i = 0;
        FUZZ_CHECK(is_punct_char(next_code_point(token.text, i)) && i == token.text.size());
      }
      byte = end;
      unit += length;
    }
    while (byte < text.size()) {
      const char32_t c = next_code_point(text, byte);
      FUZZ_CHECK(c == ' ' || c == '\t' || c == '\n' || c == '\r');
    }
  }
  return 0;
}
