/*
 * Turns an entity-recognition result into nested Python dicts. ner_output_to_dict builds both
 * lists by passing each entity to entity_to_dict and each token tag to token_tag_to_dict. Every
 * key and label is a fixed string from keys.h.
 */
#include "module/ner_dict.h"

#include <cstdint>

#include "module/builders.h"
#include "module/keys.h"

namespace lisanet::py {
namespace {

PyRef entity_to_dict(const NerEntity& entity) {
  // The entity type is looked up in kEntityLabels, which holds one string per entry of
  // ENTITY_LABELS in the same order.
  return make_dict({{kText, make_text(entity.text)},
                    {kEntityType, make_label(kEntityLabels, entity.entity_type)},
                    {kStart, make_count(entity.start)},
                    {kEnd, make_count(entity.end)},
                    {kTokenIndices, build_list(entity.token_indices,
                                               [](std::uint64_t i) { return make_count(i); })},
                    {kConfidence, make_float(entity.confidence)}});
}

PyRef token_tag_to_dict(const NerTokenTag& tag) {
  // ner_tag is optional: it is dereferenced only when present.
  return make_dict(
      {{kToken, make_text(tag.token)},
       {kIndex, make_count(tag.index)},
       {kNerTag, tag.ner_tag ? make_label(kEntityLabels, *tag.ner_tag) : make_none()}});
}

}  // namespace

PyRef ner_output_to_dict(const NerOutput& output) {
  return make_dict({{kEntities, build_list(output.entities, entity_to_dict)},
                    {kTokens, build_list(output.tokens, token_tag_to_dict)}});
}

}  // namespace lisanet::py
