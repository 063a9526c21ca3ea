#include <algorithm>
#include <bitset>

#include "ner_mod/ner.h"

namespace lisanet {
namespace {

// Every entity type and tag is one of ENTITY_LABELS, so the filter is a set of positions there:
// built in one pass over the caller's labels, whatever their number.
std::size_t label_position(std::string_view label) {
  return static_cast<std::size_t>(std::find(ENTITY_LABELS.begin(), ENTITY_LABELS.end(), label) -
                                  ENTITY_LABELS.begin());
}

}  // namespace

void keep_labels(NerOutput& output, std::span<const std::string> labels) {
  std::bitset<ENTITY_LABELS.size() + 1> wanted;  // the last position stands for "not a label"
  for (const std::string& label : labels) wanted.set(label_position(label));
  wanted.reset(ENTITY_LABELS.size());
  auto kept = [&](std::string_view label) { return wanted.test(label_position(label)); };
  std::erase_if(output.entities, [&](const NerEntity& e) { return !kept(e.entity_type); });
  for (NerTokenTag& tag : output.tokens) {
    if (tag.ner_tag && !kept(*tag.ner_tag)) tag.ner_tag.reset();
  }
}

}  // namespace lisanet
