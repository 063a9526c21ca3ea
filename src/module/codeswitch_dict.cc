/*
 * Turns a code-switch result into nested dicts and lists: one dict per span and per token, and a
 * stats dict of language shares.
 */
#include "module/codeswitch_dict.h"

#include <cstddef>
#include <iterator>

#include "module/builders.h"
#include "module/keys.h"

namespace lisanet::py {
namespace {

PyRef span_to_dict(const LangSpan& span) {
  // make_label gives a known language its shared interned label; any other language text becomes a
  // new str.
  return make_dict({{kText, make_text(span.text)},
                    {kLang, make_label(kLangLabels, span.lang)},
                    {kStart, make_count(span.start)},
                    {kEnd, make_count(span.end)}});
}

PyRef token_to_dict(const LangToken& token) {
  return make_dict({{kToken, make_text(token.token)},
                    {kIndex, make_count(token.index)},
                    {kLang, make_label(kLangLabels, token.lang)},
                    {kLatin, make_optional_text(token.latin)},
                    {kConfidence, make_float(token.confidence)}});
}

// One share per language, keyed by the language labels in their order.
PyRef stats_to_dict(const LangStats& stats) {
  const double shares[] = {stats.darija, stats.fr,    stats.en,    stats.es,
                           stats.num,    stats.punct, stats.other, stats.unknown};
  // The check covers only the count: the shares must be listed in the same order as kLangLabels,
  // since index i pairs them.
  static_assert(std::size(shares) == std::size(kLangLabels));
  PyRef dict = new_result_dict();
  for (std::size_t i = 0; i < std::size(shares); ++i) {
    set_item(dict.get(), *kLangLabels[i], make_float(shares[i]));
  }
  return dict;
}

}  // namespace

PyRef codeswitch_result_to_dict(const CodeSwitchResult& result) {
  // Values are built in key order, spans before tokens before stats.
  return make_dict({{kSpans, build_list(result.spans, span_to_dict)},
                    {kTokens, build_list(result.tokens, token_to_dict)},
                    {kStats, stats_to_dict(result.stats)}});
}

}  // namespace lisanet::py
