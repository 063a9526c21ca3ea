// tokenize.
#include <cstdint>
#include <string_view>
#include <vector>

#include "module/builders.h"
#include "module/conversions.h"
#include "module/functions.h"
#include "module/keys.h"
#include "tokenizer/tokenizer.h"

namespace lisanet::py {
namespace {

// A token as a view into the caller's text: the Python strings are made from it directly.
struct TokenView {
  std::string_view text;
  std::uint64_t char_offset;
  bool is_punct;
};

class Collector final : public TokenSink {
 public:
  void token(std::string_view text, std::uint64_t char_offset, bool is_punct) override {
    tokens.push_back({text, char_offset, is_punct});
  }
  std::vector<TokenView> tokens;
};

PyRef token_to_dict(const TokenView& token) {
  // A punctuation token is one character of a fixed set: its string is made once.
  return make_dict(
      {{kText, token.is_punct ? make_label(kPunctTexts, token.text) : make_text(token.text)},
       {kIsPunct, make_bool(token.is_punct)},
       {kCharOffset, make_count(token.char_offset)}});
}

}  // namespace

PyRef tokenize_body(const Arguments& args, KnowledgeOf) {
  const std::string_view text = to_text(args, 0);
  const Profile profile = to_profile(args);
  Collector collector;
  tokenize_into(text, profile, collector);
  return build_list(collector.tokens, token_to_dict);
}

}  // namespace lisanet::py
