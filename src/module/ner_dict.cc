#include "module/ner_dict.h"

#include <cstddef>

#include "module/builders.h"

namespace lisanet::py {
namespace {

const StaticStr kEntities{"entities"};
const StaticStr kTokens{"tokens"};
const StaticStr kText{"text"};
const StaticStr kEntityType{"entity_type"};
const StaticStr kStart{"start"};
const StaticStr kEnd{"end"};
const StaticStr kTokenIndices{"token_indices"};
const StaticStr kConfidence{"confidence"};
const StaticStr kToken{"token"};
const StaticStr kIndex{"index"};
const StaticStr kNerTag{"ner_tag"};

// One interned string per entry of ENTITY_LABELS, in the same order.
template <std::size_t... I>
constexpr std::array<StaticStr, sizeof...(I)> label_strings(std::index_sequence<I...>) {
  return {StaticStr{ENTITY_LABELS[I]}...};
}
const auto kLabels = label_strings(std::make_index_sequence<ENTITY_LABELS.size()>{});

// A label that is not one of ENTITY_LABELS cannot come out of the pipeline; it is still built.
PyRef label_object(std::string_view label) {
  for (const StaticStr& known : kLabels) {
    if (known.text() == label) return PyRef::borrow(known.get());
  }
  return make_text(label);
}

PyRef entity_to_dict(const NerEntity& entity) {
  PyRef dict = new_result_dict();
  set_text(dict.get(), kText, entity.text);
  set_item(dict.get(), kEntityType, label_object(entity.entity_type));
  set_count(dict.get(), kStart, entity.start);
  set_count(dict.get(), kEnd, entity.end);
  set_list(dict.get(), kTokenIndices,
           build_list(entity.token_indices, [](std::uint64_t i) { return make_count(i); }));
  set_float(dict.get(), kConfidence, entity.confidence);
  return dict;
}

PyRef token_tag_to_dict(const NerTokenTag& tag) {
  PyRef dict = new_result_dict();
  set_text(dict.get(), kToken, tag.token);
  set_count(dict.get(), kIndex, tag.index);
  set_item(dict.get(), kNerTag, tag.ner_tag ? label_object(*tag.ner_tag) : make_none());
  return dict;
}

}  // namespace

PyRef ner_output_to_dict(const NerOutput& output) {
  PyRef dict = new_result_dict();
  set_list(dict.get(), kEntities, build_list(output.entities, entity_to_dict));
  set_list(dict.get(), kTokens, build_list(output.tokens, token_tag_to_dict));
  return dict;
}

}  // namespace lisanet::py
