// The tokenizer: splits a text into word, number and punctuation tokens with code-point offsets,
// keeping e-mail and web addresses, Moroccan phone numbers, decimals and clock times whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/profile.h"

namespace lisanet {

struct Token {
  std::string text;            // the token's characters exactly as in the input; never empty
  std::uint64_t char_offset;   // index of its first character, in code points
  bool is_punct;               // a one-character token of the punctuation set P
};

// The punctuation set P: ! " ' ( ) , - . / : ; ? [ \ ] ` { } « » ، ؛ ؟
constexpr bool is_punct_char(char32_t c) {
  switch (c) {
    case U'!': case U'"': case U'\'': case U'(': case U')': case U',': case U'-': case U'.':
    case U'/': case U':': case U';': case U'?': case U'[': case U'\\': case U']': case U'`':
    case U'{': case U'}': case U'\u00AB': case U'\u00BB': case U'\u060C': case U'\u061B':
    case U'\u061F':
      return true;
    default:
      return false;
  }
}

// Splits the text into tokens in text order, by the rules of the profile. Never fails; the empty
// text gives no tokens. Linear in the length of the text. The chat profile also cuts every run of
// emoji (pictographs with their joiners, selectors, skin tones, keycaps and flags) into a token of
// its own, starts a web address inside a word after a character that is no letter or digit
// (href=http://...) and ends it before a quote, an angle bracket or an emoji, and keeps the dots
// of an e-mail address's local part.
std::vector<Token> tokenize(std::string_view text, Profile profile);

// Receives the tokens of tokenize_into one by one; `text` views the tokenized text itself.
class TokenSink {
 public:
  virtual void token(std::string_view text, std::uint64_t char_offset, bool is_punct) = 0;

 protected:
  ~TokenSink() = default;
};

// The same tokens as tokenize, handed to the sink in order instead of copied into a list: for
// callers that only read each token once.
void tokenize_into(std::string_view text, Profile profile, TokenSink& sink);

}  // namespace lisanet
