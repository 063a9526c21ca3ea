/*
 * Builds one analysis record per token of a text. tokenize_into feeds the Router sink, which looks
 * each token up as it arrives and marks punctuation. add_semantic_labels then gives a semantic
 * label to each record that has none. Records keep token order.
 */
#include "router/router.h"

#include "semantics/semantics.h"
#include "tokenizer/tokenizer.h"

namespace lisanet {

namespace {

// Looks every token up as the tokenizer finds it: the token's text is copied once, into its
// record.
class Router final : public TokenSink {
 public:
  Router(const Knowledge& knowledge, Profile profile, const RouterOptions& options)
      : knowledge_(knowledge), profile_(profile), options_(options) {}

  void token(std::string_view text, std::uint64_t char_offset, bool is_punct) override {
    WordAnalysis& record = records.emplace_back(lookup_word(
        knowledge_, profile_, text, options_.disable_lexicon, options_.disable_morphology));
    // The index is set after emplace_back, so the first token gets 0 and the second gets 1,
    // matching each record's place in records.
    record.index = records.size() - 1;
    record.char_offset = char_offset;
    // Punctuation is looked up like any token (and never found), then marked.
    if (is_punct) record.semantic = kLabelPunct;
  }

  std::vector<WordAnalysis> records;

 private:
  // Held by reference, as are the options: both must outlive the Router, and route_words keeps it
  // local.
  const Knowledge& knowledge_;
  Profile profile_;
  const RouterOptions& options_;
};

}  // namespace

std::vector<WordAnalysis> route_words(const Knowledge& knowledge, Profile profile,
                                      std::string_view text, const RouterOptions& options) {
  Router router(knowledge, profile, options);
  tokenize_into(text, profile, router);
  // The records leave the sink before labelling, so the semantic step edits the vector that is
  // returned.
  std::vector<WordAnalysis> records = std::move(router.records);
  add_semantic_labels(records, knowledge, profile, options);
  return records;
}

void add_semantic_labels(std::vector<WordAnalysis>& records, const Knowledge& knowledge,
                         Profile profile, const RouterOptions& options) {
  if (options.disable_semantic) return;
  // Views of each record's token, in record order, so labels[n] is read for records[n].
  std::vector<std::string_view> texts;
  texts.reserve(records.size());
  for (const WordAnalysis& record : records) texts.push_back(record.token);
  const std::vector<Label> labels = tag_semantics(texts, knowledge, profile);
  for (std::size_t n = 0; n < records.size(); ++n) {
    Label label = labels[n];
    if (!label) continue;
    if (options.disable_temporal && (*label == kLabelTime || *label == kLabelDate)) continue;
    WordAnalysis& record = records[n];
    if (record.semantic) continue;  // "PUNCT" from the tokenizer wins
    record.semantic = label;
    // A record at 0.0 gets 0.6; one at 0.8 keeps 0.8.
    if (record.confidence == 0.0) record.confidence = 0.6;
  }
}

}  // namespace lisanet
