#include "router/router.h"

#include "semantics/semantics.h"
#include "tokenizer/tokenizer.h"

namespace lisanet {

std::vector<WordAnalysis> route_words(const MasterLexicon& lexicon, std::string_view text,
                                      const RouterOptions& options) {
  std::vector<Token> tokens = tokenize(text);
  std::vector<WordAnalysis> records;
  records.reserve(tokens.size());
  for (std::size_t n = 0; n < tokens.size(); ++n) {
    Token& token = tokens[n];
    WordAnalysis& record = records.emplace_back(
        lookup_word(lexicon, token.text, options.disable_lexicon, options.disable_morphology));
    record.index = n;
    record.char_offset = token.char_offset;
    // Punctuation is looked up like any token (and never found), then marked.
    if (token.is_punct) record.semantic = kLabelPunct;
  }
  if (options.disable_semantic) return records;

  std::vector<std::string_view> texts;
  texts.reserve(records.size());
  for (const WordAnalysis& record : records) texts.push_back(record.token);
  const std::vector<Label> labels = tag_semantics(texts);
  for (std::size_t n = 0; n < records.size(); ++n) {
    Label label = labels[n];
    if (!label) continue;
    if (options.disable_temporal && (*label == kLabelTime || *label == kLabelDate)) continue;
    WordAnalysis& record = records[n];
    if (record.semantic) continue;  // "PUNCT" from the tokenizer wins
    record.semantic = label;
    if (record.confidence == 0.0) record.confidence = 0.6;
  }
  return records;
}

}  // namespace lisanet
