// Code-switch identification on any bytes (or valid UTF-8 derived from them, by the first byte), in
// each profile:
// spans are maximal runs that tile the tokens, languages come from the fixed set, and the shares
// add up to a hundred.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codeswitch/codeswitch.h"
#include "fuzz/fuzz_util.h"
#include "tokenizer/tokenizer.h"

using namespace lisanet;

namespace {

constexpr std::array<std::string_view, 8> kLanguages = {"darija", "fr",    "en",    "es",
                                                        "num",    "punct", "other", "unknown"};

bool known(std::string_view lang) {
  return std::find(kLanguages.begin(), kLanguages.end(), lang) != kLanguages.end();
}

// The spans tile the tokens; in the chat profile the tokens are the chat tokenizer's, one for one,
// and the spans' offsets are the text's own.
void check(const std::string& text, Profile profile) {
  const CodeSwitchResult r = identify_languages(text, fuzz::knowledge_of(profile), profile);
  std::vector<Token> chat_tokens;
  if (profile == Profile::kChat) {
    chat_tokens = tokenize(text, profile);
    FUZZ_CHECK(r.tokens.size() == chat_tokens.size());
  }
  for (std::size_t k = 0; k < r.tokens.size(); ++k) {
    FUZZ_CHECK(r.tokens[k].index == k);
    FUZZ_CHECK(!r.tokens[k].token.empty());
    FUZZ_CHECK(known(r.tokens[k].lang));
    FUZZ_CHECK(r.tokens[k].confidence >= 0.0 && r.tokens[k].confidence <= 1.0);
  }
  std::size_t covered = 0;
  for (std::size_t s = 0; s < r.spans.size(); ++s) {
    const LangSpan& span = r.spans[s];
    FUZZ_CHECK(known(span.lang));
    FUZZ_CHECK(span.start < span.end);
    FUZZ_CHECK(!span.text.empty());
    if (s > 0) {
      FUZZ_CHECK(span.lang != r.spans[s - 1].lang);
      FUZZ_CHECK(span.start >= r.spans[s - 1].end);
    }
    if (!chat_tokens.empty()) {
      FUZZ_CHECK(span.start == chat_tokens[covered].char_offset);
    }
    // The span's tokens, joined by single spaces, starting where the last span stopped.
    std::string joined;
    while (covered < r.tokens.size() && r.tokens[covered].lang == span.lang) {
      if (!joined.empty()) joined += ' ';
      joined += r.tokens[covered++].token;
    }
    FUZZ_CHECK(joined == span.text);
    if (!chat_tokens.empty()) {
      const Token& last = chat_tokens[covered - 1];
      FUZZ_CHECK(span.end == last.char_offset + fuzz::unit_count(last.text));
    }
  }
  FUZZ_CHECK(covered == r.tokens.size());
  const LangStats& st = r.stats;
  const double total =
      st.darija + st.fr + st.en + st.es + st.num + st.punct + st.other + st.unknown;
  if (!r.tokens.empty()) FUZZ_CHECK(std::fabs(total - 100.0) < 0.1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string text =
      input.take_byte() & 1 ? fuzz::to_valid_utf8(input.rest()) : std::string(input.rest());
  for (const Profile profile : fuzz::kProfiles) check(text, profile);
  return 0;
}
