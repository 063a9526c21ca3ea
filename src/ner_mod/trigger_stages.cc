/*
 * Implements the five trigger stages. Each starts an entity at a word that the trigger flags mark
 * and extends it over the tokens that follow. A stage labels its trigger and followers with group
 * counter. It advances counter only when the entity is kept; otherwise it clears what it set, so
 * the same group number is reused. Organizations and events share tag_trigger_span; titles,
 * streets and facilities have their own rules for which seeded labels they take over and when a
 * trigger is dropped.
 */
#include <algorithm>

#include "ner_mod/stages.h"
#include "ner_mod/triggers.h"
#include "semantics/semantics.h"

namespace lisanet {
namespace {

constexpr double kTitleConfidence = 0.9;
constexpr double kNameConfidence = 0.8;
constexpr double kTriggerConfidence = 0.85;
constexpr double kFollowerConfidence = 0.75;
// Two names with connectors between them: title, name, connector, connector, name.
constexpr std::size_t kTitledReach = 5;

bool has_label(const LabelSlot& slot, std::string_view label) {
  return slot.label && *slot.label == label;
}

// Numbers and dates may stand in a name ("الحاج 2", "سيدي الثالث"): a title takes them over.
bool title_may_take(const LabelSlot& slot) {
  return slot.empty() || has_label(slot, kLabelOrdinal) || has_label(slot, kLabelCardinal) ||
         has_label(slot, kLabelFraction) || has_label(slot, kLabelTime) ||
         has_label(slot, kLabelDate);
}

// House and street numbers may follow a street word.
bool street_may_take(const LabelSlot& slot) {
  return slot.empty() || has_label(slot, kLabelCardinal) || has_label(slot, kLabelDecimal);
}

// Resets only the slots carrying group within [from, to) and leaves every other slot in that range
// as it was.
void clear_group(Slots slots, std::size_t from, std::size_t to, std::int32_t group) {
  for (std::size_t k = from; k < to; ++k) {
    if (slots[k].group == group) slots[k].clear();
  }
}

// The organization and event stages: a trigger and one or two unlabelled followers that are
// neither boundaries nor triggers themselves.
void tag_trigger_span(const Tokens& tokens, Slots slots, std::int32_t& counter,
                      std::string_view label, bool (*is_trigger)(TriggerFlags)) {
  const std::size_t n = tokens.size();
  // A follower may not itself be a trigger, so the next trigger word is left to open its own
  // entity later in the loop.
  auto qualifies = [&](std::size_t k) {
    return k < n && !is_boundary(tokens.flags(k)) && slots[k].empty() &&
           !is_trigger(tokens.flags(k));
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (!slots[i].empty() || !is_trigger(tokens.flags(i))) continue;
    const std::int32_t g = counter;
    slots[i].set(label, kTriggerConfidence, g);
    // The trigger was labelled before this test; on failure it is cleared, and since counter has
    // not moved, g is reused.
    if (!qualifies(i + 1)) {
      slots[i].clear();
      continue;
    }
    // Followers now carry labels, so the loop passes over them instead of treating them as
    // triggers.
    slots[i + 1].set(label, kFollowerConfidence, g);
    if (qualifies(i + 2)) slots[i + 2].set(label, kFollowerConfidence, g);
    ++counter;
  }
}

}  // namespace

void tag_titled_persons(const Tokens& tokens, Slots slots, std::int32_t& counter) {
  const std::size_t n = tokens.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!slots[i].empty() || !is_title(tokens.flags(i))) continue;
    const std::int32_t g = counter;
    slots[i].set(kEntityPerson, kTitleConfidence, g);
    // A title in the last position has no room for a name.
    if (i + 1 == n) {
      slots[i].clear();
      continue;
    }
    int names = 0;
    std::size_t last = i;
    // The window covers at most four tokens after the title; with i at 0, j runs from 1 through 4.
    const std::size_t end = std::min(i + kTitledReach, n);
    std::size_t j = i + 1;
    while (j < end) {
      const TriggerFlags f = tokens.flags(j);
      if (is_boundary(f) || is_title(f) || !title_may_take(slots[j])) break;
      slots[j].set(kEntityPerson, kNameConfidence, g);
      ++j;
      // A connector is labelled but not counted as a name, and last stays at the previous name.
      if (f.text & kConnector) continue;
      last = j - 1;
      if (++names == 2) break;
    }
    // Example: title, name, connector, then a boundary. This gives names 1, last i + 1 and j i +
    // 3, so only the connector at i + 2 is given back.
    if (names > 0) {
      ++counter;
      clear_group(slots, last + 1, j, g);  // connectors after the last name are given back
    } else {
      // For a title with no name, the title and any connectors labelled after it are cleared.
      slots[i].clear();
      clear_group(slots, i + 1, j, g);
    }
  }
}

void tag_street_locations(const Tokens& tokens, Slots slots, std::int32_t& counter) {
  const std::size_t n = tokens.size();
  auto stops = [&](std::size_t k) {
    return is_boundary(tokens.flags(k)) || is_street_trigger(tokens.flags(k));
  };
  for (std::size_t i = 0; i < n; ++i) {
    // The trigger slot need not be empty: an "ADDRESS" or "LOC" label is accepted, and any other
    // label skips the token.
    if (!is_street_trigger(tokens.flags(i))) continue;
    LabelSlot& trigger = slots[i];
    std::int32_t g;
    if (trigger.empty()) {
      g = counter;
      trigger.set(kEntityLoc, kTriggerConfidence, g);
    } else if (has_label(trigger, kLabelAddress)) {
      // The street word's own "ADDRESS" seed becomes the location; its group stays.
      g = trigger.group;
      trigger.set(kEntityLoc, kTriggerConfidence, g);
    } else if (has_label(trigger, kEntityLoc)) {
      g = trigger.group;
    } else {
      continue;
    }
    // Without a follower the trigger is cleared, even when it held a seed or an earlier "LOC".
    if (i + 1 == n || stops(i + 1) || !street_may_take(slots[i + 1])) {
      trigger.clear();
      continue;
    }
    slots[i + 1].set(kEntityLoc, kFollowerConfidence, g);
    // Followers run from i + 1 through at most i + 3. stops includes street triggers, so the next
    // street word opens its own entity.
    for (std::size_t j = i + 2; j < std::min(i + 4, n); ++j) {
      if (stops(j) || !street_may_take(slots[j])) break;
      slots[j].set(kEntityLoc, kFollowerConfidence, g);
    }
    // counter advances even when g was the trigger's earlier group; since counter only grows,
    // groups stay distinct.
    ++counter;
  }
}

void tag_organizations(const Tokens& tokens, Slots slots, std::int32_t& counter) {
  tag_trigger_span(tokens, slots, counter, kEntityOrg, is_org_word);
}

void tag_events(const Tokens& tokens, Slots slots, std::int32_t& counter) {
  tag_trigger_span(tokens, slots, counter, kEntityEvent, is_event_word);
}

void tag_facilities(const Tokens& tokens, Slots slots, std::int32_t& counter) {
  const std::size_t n = tokens.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TriggerFlags f = tokens.flags(i);
    if (!slots[i].empty() || !is_facility_trigger(f)) continue;
    const std::int32_t g = counter;
    // Both values are read before any slot changes; differs holds when the token's stem is not its
    // text.
    const bool institution = ((f.text | f.alt) & kInstitutionTolerant) != 0;
    const bool differs = tokens.alt(i) != tokens.text(i);
    slots[i].set(kEntityFacility, kTriggerConfidence, g);
    std::size_t last = i;
    for (std::size_t j = i + 1; j < std::min(i + 3, n); ++j) {
      // At most two followers are taken, ending at a boundary, an already labelled slot or an
      // organization word.
      if (is_boundary(tokens.flags(j)) || !slots[j].empty() || is_org_word(tokens.flags(j))) break;
      slots[j].set(kEntityFacility, kFollowerConfidence, g);
      last = j;
    }
    if (last > i && institution) {
      for (std::size_t k = i + 1; k <= last; ++k) {
        if (is_org_qualifier(tokens.text(k)) || is_org_qualifier(tokens.alt(k))) {
          // A public school or hospital is an organization: relabel, keep the confidences.
          for (std::size_t m = i; m <= last; ++m) {
            if (slots[m].group == g) slots[m].label = kEntityOrg;
          }
          break;
        }
      }
    }
    // The entity is kept if the stem differs, a follower was taken, or the previous token is a
    // facility preposition. Otherwise counter stays put and g is reused.
    if (differs || last > i || (i > 0 && (tokens.flags(i - 1).text & kFacilityPreposition))) {
      ++counter;
    } else {
      slots[i].clear();  // a lone bare facility word is no entity
    }
  }
}

}  // namespace lisanet
