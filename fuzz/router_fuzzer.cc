// The word router and lookup, in each profile. The first byte holds the four router switches and
// whether the text is the raw bytes or valid UTF-8 derived from them (which reaches the Arabic
// look-ups sooner). Every token gets one record in order, with the tokenizer's text and offset, a
// confidence from the fixed set, and a stem only for a hit through a variant.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/knowledge.h"
#include "fuzz/fuzz_util.h"
#include "router/morphology.h"
#include "router/router.h"
#include "semantics/semantics.h"
#include "tokenizer/tokenizer.h"

using namespace lisanet;

namespace {

// 0.6 is the router's confidence for a semantic label on a word the lexicon does not know.
void check_record(const WordAnalysis& r, bool disable_lexicon, bool disable_morphology) {
  const double c = r.confidence;
  FUZZ_CHECK(c == 1.0 || c == 0.95 || c == 0.85 || c == 0.7 || c == 0.0 ||
             (c == 0.6 && r.semantic && r.entries.empty()));
  if (c == 0.0 || c == 0.6) FUZZ_CHECK(r.entries.empty());
  if (disable_lexicon) FUZZ_CHECK(r.entries.empty());
  if (disable_morphology) FUZZ_CHECK(!r.stem.has_value());
  if (r.stem) {
    FUZZ_CHECK(!r.stem->matched_stem.empty());
    FUZZ_CHECK(c > 0.6);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::uint8_t flags = input.take_byte();
  RouterOptions options;
  options.disable_lexicon = flags & 1;
  options.disable_morphology = flags & 2;
  options.disable_semantic = flags & 4;
  options.disable_temporal = flags & 8;
  const std::string text =
      flags & 16 ? fuzz::to_valid_utf8(input.rest()) : std::string(input.rest());

  for (const Profile profile : fuzz::kProfiles) {
    const Knowledge& knowledge = fuzz::knowledge_of(profile);
    const std::vector<WordAnalysis> records = route_words(knowledge, profile, text, options);
    const std::vector<Token> tokens = tokenize(text, profile);
    FUZZ_CHECK(records.size() == tokens.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
      const WordAnalysis& r = records[k];
      FUZZ_CHECK(r.index == k);
      FUZZ_CHECK(r.token == tokens[k].text);
      FUZZ_CHECK(r.char_offset == tokens[k].char_offset);
      check_record(r, options.disable_lexicon, options.disable_morphology);
      if (tokens[k].is_punct) FUZZ_CHECK(r.semantic == kLabelPunct);
      if (options.disable_temporal) {
        FUZZ_CHECK(r.semantic != kLabelTime && r.semantic != kLabelDate);
      }
    }
    // The whole text as one word: lookup never trims or splits it.
    const WordAnalysis whole =
        lookup_word(knowledge, profile, text, options.disable_lexicon, options.disable_morphology);
    FUZZ_CHECK(whole.token == text);
    check_record(whole, options.disable_lexicon, options.disable_morphology);
  }
  return 0;
}
