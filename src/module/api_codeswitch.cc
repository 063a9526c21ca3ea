#include "module/builders.h"
#include "module/codeswitch_dict.h"
#include "module/functions.h"

namespace lisanet::py {
namespace {

const StaticStr kSpans{"spans"}, kTokens{"tokens"}, kStats{"stats"};
const StaticStr kText{"text"}, kLang{"lang"}, kStart{"start"}, kEnd{"end"};
const StaticStr kToken{"token"}, kIndex{"index"}, kLatin{"latin"}, kConfidence{"confidence"};
const StaticStr kDarija{"darija"}, kFr{"fr"}, kEn{"en"}, kEs{"es"}, kNum{"num"}, kPunct{"punct"},
    kOther{"other"}, kUnknown{"unknown"};

// Language labels are a handful of fixed words: reuse their interned objects.
PyRef lang_object(std::string_view lang) {
  for (const StaticStr* known : {&kDarija, &kFr, &kEn, &kEs, &kNum, &kPunct, &kOther, &kUnknown}) {
    if (known->text() == lang) return PyRef::borrow(known->get());
  }
  return make_text(lang);
}

PyRef span_to_dict(const LangSpan& span) {
  PyRef d = new_result_dict();
  set_text(d.get(), kText, span.text);
  set_item(d.get(), kLang, lang_object(span.lang));
  set_count(d.get(), kStart, span.start);
  set_count(d.get(), kEnd, span.end);
  return d;
}

PyRef token_to_dict(const LangToken& token) {
  PyRef d = new_result_dict();
  set_text(d.get(), kToken, token.token);
  set_count(d.get(), kIndex, token.index);
  set_item(d.get(), kLang, lang_object(token.lang));
  set_optional_text(d.get(), kLatin, token.latin);
  set_float(d.get(), kConfidence, token.confidence);
  return d;
}

PyRef stats_to_dict(const LangStats& stats) {
  PyRef d = new_result_dict();
  set_float(d.get(), kDarija, stats.darija);
  set_float(d.get(), kFr, stats.fr);
  set_float(d.get(), kEn, stats.en);
  set_float(d.get(), kEs, stats.es);
  set_float(d.get(), kNum, stats.num);
  set_float(d.get(), kPunct, stats.punct);
  set_float(d.get(), kOther, stats.other);
  set_float(d.get(), kUnknown, stats.unknown);
  return d;
}

}  // namespace

PyRef codeswitch_result_to_dict(const CodeSwitchResult& result) {
  PyRef d = new_result_dict();
  set_list(d.get(), kSpans, build_list(result.spans, span_to_dict));
  set_list(d.get(), kTokens, build_list(result.tokens, token_to_dict));
  set_dict(d.get(), kStats, stats_to_dict(result.stats));
  return d;
}

PyRef run_codeswitch_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const std::string_view phrase =
      extract_single_text(kRunCodeswitchSignature, args, nargs, kwnames);
  return codeswitch_result_to_dict(identify_languages(phrase));
}

}  // namespace lisanet::py
