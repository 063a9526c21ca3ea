/*
 * Decides whether a word is a first name, a place, or a nationality, language or religion term. It
 * first looks up the whole word, then strips each known clitic prefix and looks up what remains.
 * At compile time the three prefix lists are merged into one table sorted by their first two
 * bytes, so a lookup scans only the prefixes that share the word's first two bytes. The is_* tests
 * each read one bit of that result.
 */
#include "ner_mod/gazetteers.h"

#include <algorithm>
#include <array>

namespace lisanet {
namespace {

constexpr std::uint8_t kMiscBits =
    Gazetteers::kNationality | Gazetteers::kLanguage | Gazetteers::kReligion;

// Every prefix of the three lists once, with the tests that strip it, ordered so that prefixes
// with the same first two bytes (the same first letter) stand together.
struct PrefixUse {
  std::string_view prefix;
  std::uint8_t hits = 0;
};
constexpr std::size_t kMaxPrefixes =
    std::size(NAME_PREFIXES) + std::size(PLACE_PREFIXES) + std::size(MISC_PREFIXES);

constexpr std::uint16_t lead_of(std::string_view s) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[0]) << 8 |
                                    static_cast<unsigned char>(s[1]));
}

struct PrefixTable {
  std::array<PrefixUse, kMaxPrefixes> uses{};
  std::size_t size = 0;
};

// A prefix found on several lists is stored once, with the union of its hit bits. "ال" and "و"
// appear on all three lists and carry all three bits; "لل" carries only kPlaceHit and "لال" only
// kMiscHit. The insertion sort swaps only on a strictly smaller lead, so prefixes sharing a lead
// keep their order of first appearance.
constexpr PrefixTable kPrefixes = [] {
  PrefixTable t;
  auto add = [&t](std::string_view prefix, std::uint8_t hit) {
    for (std::size_t i = 0; i < t.size; ++i) {
      if (t.uses[i].prefix == prefix) {
        t.uses[i].hits |= hit;
        return;
      }
    }
    t.uses[t.size++] = PrefixUse{prefix, hit};
  };
  for (std::string_view p : NAME_PREFIXES) add(p, kPersonHit);
  for (std::string_view p : PLACE_PREFIXES) add(p, kPlaceHit);
  for (std::string_view p : MISC_PREFIXES) add(p, kMiscHit);
  for (std::size_t i = 0; i < t.size; ++i) {  // insertion sort by first letter
    for (std::size_t j = i; j > 0 && lead_of(t.uses[j].prefix) < lead_of(t.uses[j - 1].prefix);
         --j) {
      std::swap(t.uses[j], t.uses[j - 1]);
    }
  }
  return t;
}();
static_assert(std::all_of(kPrefixes.uses.begin(), kPrefixes.uses.begin() + kPrefixes.size,
                          [](const PrefixUse& u) { return u.prefix.size() >= 2; }),
              "prefixes are compared by their first two bytes first");

// The rest of the prefix after its first two bytes is compared byte by byte: the compiler inlines
// this, where memcmp would be a call.
bool has_tail(std::string_view word, std::string_view prefix) {
  // Assumes the caller has already matched the first two bytes; the size check keeps every word[i]
  // read in range.
  if (word.size() < prefix.size()) return false;
  for (std::size_t i = 2; i < prefix.size(); ++i) {
    if (word[i] != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::uint8_t gazetteer_hits(const Gazetteers& g, std::string_view word) {
  constexpr std::uint8_t kAll = kPersonHit | kPlaceHit | kMiscHit;
  const std::uint8_t bits = g.bits(word);
  std::uint8_t hits = ((bits & Gazetteers::kPerson) ? kPersonHit : 0) |
                      ((bits & Gazetteers::kPlace) ? kPlaceHit : 0) |
                      ((bits & kMiscBits) ? kMiscHit : 0);
  // A word shorter than two bytes cannot carry a prefix, and lead_of reads two bytes.
  if (word.size() < 2) return hits;
  const std::uint16_t lead = lead_of(word);
  // The loop stops once all three bits are set, since later prefixes could add nothing.
  for (std::size_t i = 0; i < kPrefixes.size && hits != kAll; ++i) {
    const PrefixUse& use = kPrefixes.uses[i];
    const std::uint16_t use_lead = lead_of(use.prefix);
    if (use_lead < lead) continue;
    if (use_lead > lead) break;  // sorted: no later prefix starts with this letter
    if (!has_tail(word, use.prefix)) continue;
    // The prefix's own hits mask what its remainder may grant, so a person name after "لل" adds
    // nothing.
    const std::uint8_t rest = g.bits(word.substr(use.prefix.size()));
    if (rest & Gazetteers::kPerson) hits |= use.hits & kPersonHit;
    // Only the place test also accepts kPlaceAfterArticle, the case the header describes as the
    // article put back; the person and misc tests never do.
    if (rest & (Gazetteers::kPlace | Gazetteers::kPlaceAfterArticle)) hits |= use.hits & kPlaceHit;
    if (rest & kMiscBits) hits |= use.hits & kMiscHit;
  }
  return hits;
}

bool is_person_name(const Gazetteers& g, std::string_view text, std::string_view alt) {
  return ((gazetteer_hits(g, text) | gazetteer_hits(g, alt)) & kPersonHit) != 0;
}

bool is_place_name(const Gazetteers& g, std::string_view word) {
  return (gazetteer_hits(g, word) & kPlaceHit) != 0;
}

bool is_misc_term(const Gazetteers& g, std::string_view word) {
  return (gazetteer_hits(g, word) & kMiscHit) != 0;
}

// These overloads read the process-wide sets returned by gazetteers().
bool is_person_name(std::string_view text, std::string_view alt) {
  return is_person_name(gazetteers(), text, alt);
}

bool is_place_name(std::string_view word) { return is_place_name(gazetteers(), word); }

bool is_misc_term(std::string_view word) { return is_misc_term(gazetteers(), word); }

}  // namespace lisanet
