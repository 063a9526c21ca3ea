#include <string>

#include "ner_mod/gazetteers.h"
#include "ner_mod/stages.h"

namespace lisanet {
namespace {

constexpr double kGazetteerConfidence = 0.7;
constexpr double kMiscConfidence = 0.8;
constexpr std::string_view kAnd = "و";
// Place names have at most this many words.
constexpr std::size_t kLongestPlaceWords = 4;

// Whether the w tokens from i form a place name: their texts (never stems) joined by one space
// match exactly, and none of them is labelled. joined is scratch space reused across calls.
bool multiword_place_at(const Gazetteers& g, const Tokens& tokens, std::span<const LabelSlot> slots,
                        std::size_t i, std::size_t w, std::string& joined) {
  joined.clear();
  for (std::size_t k = i; k < i + w; ++k) {
    if (k > i) joined.push_back(' ');
    joined += tokens.text(k);
    if (joined.size() > g.longest_place_bytes) return false;
  }
  if (!(g.bits(joined) & Gazetteers::kPlace)) return false;
  for (std::size_t k = i; k < i + w; ++k) {
    if (!slots[k].empty()) return false;
  }
  return true;
}

}  // namespace

void tag_named_persons(const Tokens& tokens, Slots slots, std::int32_t& counter) {
  const std::size_t n = tokens.size();
  auto is_name = [&](std::size_t k) { return (tokens.gazetteer_hits(k) & kPersonHit) != 0; };
  std::size_t i = 0;
  while (i < n) {
    if (!slots[i].empty() || !is_name(i)) {
      ++i;
      continue;
    }
    const std::int32_t g = counter;
    slots[i].set(kEntityPerson, kGazetteerConfidence, g);
    // "محمد وأحمد" is two people: a name after "و" never joins the one before.
    if (i + 1 < n && slots[i + 1].empty() && !tokens.text(i + 1).starts_with(kAnd) &&
        is_name(i + 1)) {
      slots[i + 1].set(kEntityPerson, kGazetteerConfidence, g);
      i += 2;
    } else {
      i += 1;
    }
    ++counter;
  }
}

void tag_places(const Tokens& tokens, Slots slots, std::int32_t& counter) {
  const Gazetteers& g = tokens.gazetteer_sets();
  if (g.place_count == 0) return;
  const std::size_t n = tokens.size();
  std::string joined;
  std::size_t i = 0;
  while (i < n) {
    if (!slots[i].empty()) {
      ++i;
      continue;
    }
    if (tokens.gazetteer_hits(i) & kPlaceHit) {
      slots[i].set(kEntityLoc, kGazetteerConfidence, counter++);
      ++i;
      continue;
    }
    std::size_t matched = 0;
    // Only a token that opens some place name of several words can start a window.
    const std::string_view text = tokens.text(i);
    if (g.bits(text.substr(0, text.find(' '))) & Gazetteers::kPlaceHead) {
      for (std::size_t w = kLongestPlaceWords; w >= 2 && matched == 0; --w) {
        if (i + w <= n && multiword_place_at(g, tokens, slots, i, w, joined)) matched = w;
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

void tag_misc(const Tokens& tokens, Slots slots, std::int32_t& counter) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (slots[i].empty() && (tokens.gazetteer_hits(i) & kMiscHit)) {
      slots[i].set(kEntityMisc, kMiscConfidence, counter++);
    }
  }
}

}  // namespace lisanet
