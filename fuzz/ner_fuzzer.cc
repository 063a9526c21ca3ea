// Entity recognition, in each profile. The first two bytes are the options: the four router
// switches, the trigger switch, whether a label filter applies, whether the text is raw bytes or
// valid UTF-8 derived from them; the next three bytes choose the filter's labels. Entities must be
// contiguous runs of the routed tokens in order, tagged on their tokens, with a known label that
// the filter allows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "ner_mod/ner.h"
#include "tokenizer/tokenizer.h"

using namespace lisanet;

namespace {

// The tokens are the profile's tokenizer's, one for one, and so are the entities' offsets.
void check(const std::string& text, const NerOptions& options, bool filter,
           const std::vector<std::string>& labels, Profile profile) {
  NerOutput out = recognize_entities(text, options, fuzz::knowledge_of(profile), profile);
  if (filter) keep_labels(out, labels);
  const std::vector<Token> tokens = tokenize(text, profile);
  FUZZ_CHECK(out.tokens.size() == tokens.size());
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    FUZZ_CHECK(out.tokens[k].index == k);
    FUZZ_CHECK(out.tokens[k].token == tokens[k].text);
    if (const auto& tag = out.tokens[k].ner_tag) {
      FUZZ_CHECK(std::find(ENTITY_LABELS.begin(), ENTITY_LABELS.end(), *tag) !=
                 ENTITY_LABELS.end());
    }
  }
  const std::size_t total = fuzz::unit_count(text);
  std::uint64_t previous_last = 0;
  for (std::size_t e = 0; e < out.entities.size(); ++e) {
    const NerEntity& entity = out.entities[e];
    FUZZ_CHECK(std::find(ENTITY_LABELS.begin(), ENTITY_LABELS.end(), entity.entity_type) !=
               ENTITY_LABELS.end());
    if (filter) {
      FUZZ_CHECK(std::find(labels.begin(), labels.end(), entity.entity_type) != labels.end());
    }
    FUZZ_CHECK(!entity.token_indices.empty());
    FUZZ_CHECK(entity.confidence > 0.0 && entity.confidence <= 1.0);
    FUZZ_CHECK(e == 0 || entity.token_indices.front() > previous_last);
    std::string joined;
    for (std::size_t m = 0; m < entity.token_indices.size(); ++m) {
      const std::uint64_t k = entity.token_indices[m];
      FUZZ_CHECK(k < tokens.size());
      FUZZ_CHECK(m == 0 || k == entity.token_indices[m - 1] + 1);
      FUZZ_CHECK(out.tokens[k].ner_tag == entity.entity_type);
      if (m > 0) joined += ' ';
      joined += tokens[k].text;
    }
    // A chat entity may leave a proclitic of one or two letters outside (بالرباط: الرباط): its
    // text and start then begin after it, inside the first token.
    const Token& first = tokens[entity.token_indices.front()];
    FUZZ_CHECK(entity.start >= first.char_offset);
    const std::uint64_t clitic = entity.start - first.char_offset;
    FUZZ_CHECK(clitic == 0 || (profile == Profile::kChat && clitic <= 2 &&
                               clitic < fuzz::unit_count(first.text)));
    std::size_t clitic_bytes = 0;
    for (std::uint64_t c = 0; c < clitic; ++c) next_code_point(first.text, clitic_bytes);
    FUZZ_CHECK(std::string_view(joined).substr(clitic_bytes) == entity.text);
    FUZZ_CHECK(entity.start < entity.end && entity.end <= total);
    previous_last = entity.token_indices.back();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::uint8_t flags = input.take_byte();
  const std::uint8_t more = input.take_byte();
  std::uint32_t label_bits = input.take_byte();
  label_bits |= std::uint32_t{input.take_byte()} << 8;
  label_bits |= std::uint32_t{input.take_byte()} << 16;
  NerOptions options;
  options.router.disable_lexicon = flags & 1;
  options.router.disable_morphology = flags & 2;
  options.router.disable_semantic = flags & 4;
  options.router.disable_temporal = flags & 8;
  options.disable_ner_triggers = flags & 16;
  const bool filter = flags & 32;
  const std::string text = more & 1 ? fuzz::to_valid_utf8(input.rest()) : std::string(input.rest());
  std::vector<std::string> labels;
  for (std::size_t k = 0; k < ENTITY_LABELS.size(); ++k) {
    if (label_bits >> k & 1) labels.emplace_back(ENTITY_LABELS[k]);
  }
  if (more & 2) labels.emplace_back("person");  // unknown labels are harmless

  for (const Profile profile : fuzz::kProfiles) check(text, options, filter, labels, profile);
  return 0;
}
