// tokenize.
#include "module/builders.h"
#include "module/functions.h"
#include "tokenizer/tokenizer.h"

namespace lisanet::py {
namespace {

const StaticStr kText{"text"};
const StaticStr kIsPunct{"is_punct"};
const StaticStr kCharOffset{"char_offset"};

PyRef token_to_dict(const Token& token) {
  PyRef dict = new_result_dict();
  set_text(dict.get(), kText, token.text);
  set_bool(dict.get(), kIsPunct, token.is_punct);
  set_count(dict.get(), kCharOffset, token.char_offset);
  return dict;
}

}  // namespace

PyRef tokenize_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const std::string_view text = extract_single_text(kTokenizeSpec, args, nargs, kwnames);
  return build_list(tokenize(text), token_to_dict);
}

}  // namespace lisanet::py
