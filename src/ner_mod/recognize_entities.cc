// Kept apart from the pipeline so that code exercising the stages on hand-made token lists does not
// need the word router.
#include "common/knowledge.h"
#include "ner_mod/ner.h"
#include "router/router.h"

namespace lisanet {

NerOutput recognize_entities(std::string_view phrase, const NerOptions& options,
                             const Knowledge& knowledge, Profile profile) {
  return recognize_routed(route_words(knowledge, profile, phrase, options.router), options,
                          knowledge, profile);
}

}  // namespace lisanet
