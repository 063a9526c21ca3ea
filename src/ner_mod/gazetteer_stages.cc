#include <string>

#include "ner_mod/gazetteers.h"
#include "ner_mod/stages.h"
#include "ner_mod/triggers.h"

namespace lisanet {
namespace {

constexpr double kGazetteerConfidence = 0.7;
constexpr double kMiscConfidence = 0.8;
constexpr std::string_view kAnd = "و";
// Place names have at most this many words.
constexpr std::size_t kLongestPlaceWords = 4;

// The place name of w words that starts at token i, if any: token texts (never stems) joined by
// one space, matched exactly, with no labelled token in it.
bool multiword_place_at(const NameGazetteers& gazetteers, Tokens tokens, std::span<LabelSlot> slots,
                        std::size_t i, std::size_t w, std::string& joined) {
  joined.clear();
  for (std::size_t k = i; k < i + w; ++k) {
    if (k > i) joined.push_back(' ');
    joined += tokens[k].token;
    if (joined.size() > gazetteers.longest_place_bytes) return false;
  }
  if (!gazetteers.places.contains(joined)) return false;
  for (std::size_t k = i; k < i + w; ++k) {
    if (!slots[k].empty()) return false;
  }
  return true;
}

}  // namespace

void tag_named_persons(Tokens tokens, Slots slots, std::int32_t& counter) {
  const NameGazetteers& gazetteers = name_gazetteers();
  const std::size_t n = tokens.size();
  auto is_name = [&](std::size_t k) {
    return is_person_name(gazetteers, tokens[k].token, stem_or_text(tokens[k]));
  };
  std::size_t i = 0;
  while (i < n) {
    if (!slots[i].empty() || !is_name(i)) {
      ++i;
      continue;
    }
    const std::int32_t g = counter;
    slots[i].set(kEntityPerson, kGazetteerConfidence, g);
    // "محمد وأحمد" is two people: a name after "و" never joins the one before.
    if (i + 1 < n && slots[i + 1].empty() && is_name(i + 1) &&
        !tokens[i + 1].token.starts_with(kAnd)) {
      slots[i + 1].set(kEntityPerson, kGazetteerConfidence, g);
      i += 2;
    } else {
      i += 1;
    }
    ++counter;
  }
}

void tag_places(Tokens tokens, Slots slots, std::int32_t& counter) {
  const NameGazetteers& gazetteers = name_gazetteers();
  const std::size_t n = tokens.size();
  std::string joined;
  std::size_t i = 0;
  while (i < n) {
    if (!slots[i].empty()) {
      ++i;
      continue;
    }
    const std::string_view text = tokens[i].token;
    const std::string_view alt = stem_or_text(tokens[i]);
    if (is_place_name(gazetteers, text) || (alt != text && is_place_name(gazetteers, alt))) {
      slots[i].set(kEntityLoc, kGazetteerConfidence, counter++);
      ++i;
      continue;
    }
    std::size_t matched = 0;
    // Only a token that opens some multi-word place can start a window.
    if (gazetteers.multiword_place_heads.contains(text.substr(0, text.find(' ')))) {
      for (std::size_t w = kLongestPlaceWords; w >= 2 && matched == 0; --w) {
        if (i + w <= n && multiword_place_at(gazetteers, tokens, slots, i, w, joined)) matched = w;
      }
    }
    if (matched == 0) {
      ++i;
      continue;
    }
    for (std::size_t k = i; k < i + matched; ++k) {
      slots[k].set(kEntityLoc, kGazetteerConfidence, counter);
    }
    ++counter;
    i += matched;
  }
}

void tag_misc(Tokens tokens, Slots slots, std::int32_t& counter) {
  const NationalityTerms& terms = nationality_terms();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!slots[i].empty()) continue;
    const std::string_view text = tokens[i].token;
    const std::string_view alt = stem_or_text(tokens[i]);
    if (is_misc_term(terms, text) || (alt != text && is_misc_term(terms, alt))) {
      slots[i].set(kEntityMisc, kMiscConfidence, counter++);
    }
  }
}

}  // namespace lisanet
