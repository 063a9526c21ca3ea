// tokenize.
#include <vector>

#include "module/builders.h"
#include "module/functions.h"
#include "tokenizer/tokenizer.h"

namespace lisanet::py {
namespace {

const StaticStr kText{"text"};
const StaticStr kIsPunct{"is_punct"};
const StaticStr kCharOffset{"char_offset"};

// The punctuation tokens are single characters of a fixed set: their strings are made once.
const StaticStr kPunctTexts[] = {
    StaticStr{"!"},      StaticStr{"\""},     StaticStr{"'"},      StaticStr{"("},
    StaticStr{")"},      StaticStr{","},      StaticStr{"-"},      StaticStr{"."},
    StaticStr{"/"},      StaticStr{":"},      StaticStr{";"},      StaticStr{"?"},
    StaticStr{"["},      StaticStr{"\\"},     StaticStr{"]"},      StaticStr{"`"},
    StaticStr{"{"},      StaticStr{"}"},      StaticStr{"\u00AB"}, StaticStr{"\u00BB"},
    StaticStr{"\u060C"}, StaticStr{"\u061B"}, StaticStr{"\u061F"},
};

PyRef token_text(std::string_view text, bool is_punct) {
  if (is_punct) {
    for (const StaticStr& p : kPunctTexts) {
      if (p.text() == text) return PyRef::borrow(p.get());
    }
  }
  return make_text(text);
}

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
  PyRef dict = new_result_dict();
  set_item(dict.get(), kText, token_text(token.text, token.is_punct));
  set_bool(dict.get(), kIsPunct, token.is_punct);
  set_count(dict.get(), kCharOffset, token.char_offset);
  return dict;
}

}  // namespace

PyRef tokenize_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const std::string_view text = extract_single_text(kTokenizeSignature, args, nargs, kwnames);
  Collector collector;
  tokenize_into(text, collector);
  return build_list(collector.tokens, token_to_dict);
}

}  // namespace lisanet::py
