#include "router/morphology.h"

#include <array>
#include <cstddef>
#include <string>

#include "common/utf8.h"

namespace lisanet {
namespace {

// Clitics in front: the article alone, the article fused with a one-letter clitic, then the
// one-letter clitics. Longer forms come first so that they win over their one-letter starts.
constexpr std::array<std::string_view, 13> PREFIXES = {
    "\u0627\u0644",        // ال
    "\u0644\u0644",        // لل
    "\u0641\u0627\u0644",  // فال
    "\u0628\u0627\u0644",  // بال
    "\u0648\u0627\u0644",  // وال
    "\u0643\u0627\u0644",  // كال
    "\u0645\u0627\u0644",  // مال
    "\u0648",              // و
    "\u0641",              // ف
    "\u0628",              // ب
    "\u0644",              // ل
    "\u0645",              // م
    "\u0643",              // ك
};

// Pronoun endings and the negation ending.
constexpr std::array<std::string_view, 5> SUFFIXES = {
    "\u0647\u0645",  // هم
    "\u0647\u0627",  // ها
    "\u0634",        // ش
    "\u0643",        // ك
    "\u064A",        // ي
};

constexpr std::string_view kTaMarbuta = "\u0629";  // ة
constexpr std::string_view kHa = "\u0647";         // ه
static_assert(kTaMarbuta.size() == kHa.size(), "the variant keeps the text's length");

constexpr double kDirectConfidence = 1.0;
constexpr double kFinalLetterConfidence = 0.95;
constexpr double kOneAffixConfidence = 0.85;
constexpr double kTwoOperationsConfidence = 0.7;

using OptionalAffix = std::optional<std::string_view>;

// Probes the lexicon with the candidates of one word, in the order they are offered, and keeps the
// first hit. Stems are views into the word; the final-letter variants are written into a small
// buffer. Candidates longer than the longest headword cannot match and are not probed.
class Prober {
 public:
  explicit Prober(const MasterLexicon& lexicon)
      : lexicon_(lexicon), longest_(lexicon.longest_headword_bytes()) {}

  bool found() const { return found_; }

  // Offers the stem as it is.
  void offer(std::string_view stem, OptionalAffix prefix, OptionalAffix suffix) {
    if (found() || stem.size() > longest_) return;
    if (const std::optional<std::span<const Entry>> entries = lexicon_.find(stem)) {
      entries_ = *entries;
      found_ = true;
      stem_ = stem;
      prefix_ = prefix;
      suffix_ = suffix;
    }
  }

  // Offers the stem with its final ta marbuta read as ha (the stem ends with ta marbuta).
  void offer_variant(std::string_view stem, OptionalAffix prefix, OptionalAffix suffix) {
    if (found() || stem.size() > longest_) return;
    const std::size_t keep = stem.size() - kTaMarbuta.size();
    char* out = buffer_.data();
    if (stem.size() > buffer_.size()) {  // only with a lexicon of unusually long headwords
      overflow_.assign(stem.size(), '\0');
      out = overflow_.data();
    }
    stem.copy(out, keep);
    kHa.copy(out + keep, kHa.size());
    offer(std::string_view(out, stem.size()), prefix, suffix);
  }

  // Records the hit, if any, in the analysis.
  void fill(WordAnalysis& analysis, bool two_operations) const {
    if (!found()) return;
    analysis.entries = entries_;
    const bool normalized = !prefix_ && !suffix_;
    analysis.stem = StemInfo{std::string(stem_), prefix_, suffix_, normalized && !two_operations};
    analysis.confidence = two_operations ? kTwoOperationsConfidence
                          : normalized   ? kFinalLetterConfidence
                                         : kOneAffixConfidence;
  }

 private:
  const MasterLexicon& lexicon_;
  std::size_t longest_;
  bool found_ = false;
  std::span<const Entry> entries_;
  std::string_view stem_;
  OptionalAffix prefix_;
  OptionalAffix suffix_;
  std::array<char, 128> buffer_;
  std::string overflow_;
};

bool ends_with_ta_marbuta(std::string_view text) { return text.ends_with(kTaMarbuta); }

// At least n code points; the byte length alone often decides.
bool has_at_least(std::string_view text, std::size_t n) {
  if (text.size() < n) return false;  // a code point takes at least one byte
  if (text.size() >= 4 * n) return true;
  return code_point_count(text) >= n;
}

// One affix removed, or the final letter replaced.
void offer_phase_one(Prober& prober, std::string_view word) {
  if (ends_with_ta_marbuta(word)) prober.offer_variant(word, std::nullopt, std::nullopt);
  for (std::string_view prefix : PREFIXES) {
    if (!word.starts_with(prefix)) continue;
    const std::string_view rest = word.substr(prefix.size());
    if (has_at_least(rest, 2)) prober.offer(rest, prefix, std::nullopt);
  }
  for (std::string_view suffix : SUFFIXES) {
    if (!word.ends_with(suffix)) continue;
    const std::string_view rest = word.substr(0, word.size() - suffix.size());
    if (has_at_least(rest, 2)) prober.offer(rest, std::nullopt, suffix);
  }
}

// Two operations: a prefix with the final letter replaced or with a suffix removed, then a suffix
// with the final letter replaced. The suffix is removed from the unreplaced text.
void offer_phase_two(Prober& prober, std::string_view word) {
  for (std::string_view prefix : PREFIXES) {
    if (!word.starts_with(prefix)) continue;
    const std::string_view rest = word.substr(prefix.size());
    if (!has_at_least(rest, 3)) continue;
    if (ends_with_ta_marbuta(rest)) prober.offer_variant(rest, prefix, std::nullopt);
    for (std::string_view suffix : SUFFIXES) {
      if (!rest.ends_with(suffix)) continue;
      const std::string_view stem = rest.substr(0, rest.size() - suffix.size());
      if (has_at_least(stem, 2)) prober.offer(stem, prefix, suffix);
    }
  }
  for (std::string_view suffix : SUFFIXES) {
    if (!word.ends_with(suffix)) continue;
    const std::string_view rest = word.substr(0, word.size() - suffix.size());
    if (has_at_least(rest, 3) && ends_with_ta_marbuta(rest)) {
      prober.offer_variant(rest, std::nullopt, suffix);
    }
  }
}

}  // namespace

WordAnalysis lookup_word(const Knowledge& knowledge, [[maybe_unused]] Profile profile,
                         std::string_view word, bool disable_lexicon, bool disable_morphology) {
  const MasterLexicon& lexicon = knowledge.lexicon;
  WordAnalysis analysis;
  analysis.token = std::string(word);
  if (disable_lexicon) return analysis;
  if (word.size() <= lexicon.longest_headword_bytes()) {
    if (const std::optional<std::span<const Entry>> entries = lexicon.find(word)) {
      analysis.entries = *entries;
      analysis.confidence = kDirectConfidence;
      return analysis;
    }
  }
  if (disable_morphology) return analysis;
  // Every prefix, suffix and the ta marbuta are Arabic letters: a word that starts and ends with an
  // ASCII byte (a Latin word, a number, punctuation) has no candidate to offer.
  if (word.empty() || (static_cast<unsigned char>(word.front()) < 0x80 &&
                       static_cast<unsigned char>(word.back()) < 0x80)) {
    return analysis;
  }
  Prober prober(lexicon);
  offer_phase_one(prober, word);
  if (prober.found()) {
    prober.fill(analysis, /*two_operations=*/false);
    return analysis;
  }
  offer_phase_two(prober, word);
  prober.fill(analysis, /*two_operations=*/true);
  return analysis;
}

}  // namespace lisanet
