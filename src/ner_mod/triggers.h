// Trigger words and word tests of the entity stages. Every comparison is byte for byte: no case
// folding and no orthographic normalization (a list word spelled with "ا" does not match "أ").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "router/morphology.h"

namespace lisanet {

// One of the trigger word lists below.
using TriggerList = std::span<const std::string_view>;

// Function words that end the reach of a trigger.
inline constexpr std::array<std::string_view, 38> BOUNDARY_WORDS = {
    "في",   "من",    "على",   "مع",    "إلى",    "ب",    "ل",    "ف",     "اللي", "حيت",
    "غير",  "بلا",   "حتى",   "إلا",   "واش",    "علاش", "فين",  "كيفاش", "كان",  "غادي",
    "باش",  "هاد",   "داك",   "ديك",   "لا",     "ما",   "ماشي", "هو",    "هي",   "هما",
    "ديال", "ديالي", "ديالك", "ديالو", "ديالها", "أن",   "إن",   "ثم"};

inline constexpr std::array<std::string_view, 22> TITLE_WORDS = {
    "سيدي",   "سيدتي", "لالة",   "الأستاذ", "الأستاذة", "الدوكتور", "الدكتورة", "الحاج",
    "الحاجة", "الشيخ", "الشيخة", "مولاي",   "لالا",     "حاج",      "حاجة",     "شيخ",
    "شيخة",   "معلم",  "قائد",   "باشا",    "عمي",      "خالي"};

// Words that may stand between two parts of a name without being a name themselves.
inline constexpr std::array<std::string_view, 3> NAME_CONNECTORS = {"بن", "بنت", "عبد"};

inline constexpr std::array<std::string_view, 8> STREET_WORDS = {"زنقة",  "شارع",  "حي",   "منطقة",
                                                                 "مدينة", "بلاصة", "دوار", "بلاد"};

// Compared with the token text only, never with its stem.
inline constexpr std::array<std::string_view, 3> BUILDING_WORDS = {"عمارة", "باب", "رقم"};

inline constexpr std::array<std::string_view, 7> ORG_WORDS = {"شركة", "مؤسسة", "بنك",  "منظمة",
                                                              "هيئة", "وزارة", "إدارة"};

// Facilities that a qualifier turns into an organization.
inline constexpr std::array<std::string_view, 6> INSTITUTION_WORDS = {"مستشفى", "مدرسة", "جامعة",
                                                                      "مصنع",   "كلية",  "معهد"};

inline constexpr std::array<std::string_view, 14> FACILITY_WORDS = {
    "سبيطار", "عيادة", "صيدلية", "مسجد", "جامع", "كنيسة", "مقبرة",
    "سوق",    "مطار",  "ميناء",  "محطة", "فندق", "رياض",  "حمام"};

inline constexpr std::array<std::string_view, 6> EVENT_WORDS = {"عيد",   "عرس",   "حفل",
                                                                "خطوبة", "مولود", "مولد"};

inline constexpr std::array<std::string_view, 9> QUALIFIER_WORDS = {
    "العام", "الوطني", "الملكي", "المحلي", "الحكومي", "العسكري", "الجامعي", "المركزي", "الإقليمي"};

inline constexpr std::array<std::string_view, 6> FACILITY_PREPOSITIONS = {"ف",  "ل",  "ب",
                                                                          "في", "من", "لل"};

// The matched stem when the token has one, otherwise the token's text.
std::string_view stem_or_text(const WordAnalysis& token);

// A tolerant match of a list: the word equals an entry, or equals it after dropping a leading "ال"
// or "و" from the word, or equals an entry that starts with "ال" once that is dropped (at most one
// prefix is removed).
//
// What the lists say about one word, as bits: for each list, whether the word tolerant-matches it
// and whether it is an entry exactly. One hash probe per word.
enum WordFlag : std::uint32_t {
  kTitleTolerant = 1u << 0,
  kTitleExact = 1u << 1,
  kStreetTolerant = 1u << 2,
  kStreetExact = 1u << 3,
  kBuildingTolerant = 1u << 4,
  kOrgTolerant = 1u << 5,
  kOrgExact = 1u << 6,
  kEventTolerant = 1u << 7,
  kEventExact = 1u << 8,
  kFacilityTolerant = 1u << 9,
  kFacilityExact = 1u << 10,
  kInstitutionTolerant = 1u << 11,
  kInstitutionExact = 1u << 12,
  kBoundaryWord = 1u << 13,  // a boundary word, "و" or "أو"
  kConnector = 1u << 14,
  kFacilityPreposition = 1u << 15,
  kQualifier = 1u << 16,      // one of QUALIFIER_WORDS
  kQualifierForm = 1u << 17,  // a qualifier, with its article added or dropped
  kPunctStart = 1u << 18,     // set by text_flags only: the first character is punctuation
};

// The bits of the word (0 for a word in no list).
std::uint32_t word_flags(std::string_view word);
// word_flags plus kPunctStart.
std::uint32_t text_flags(std::string_view text);

// A token's bits: of its text, and of stem_or_text (the same bits when it has no stem).
struct TriggerFlags {
  std::uint32_t text = 0;
  std::uint32_t alt = 0;
};
TriggerFlags trigger_flags(const WordAnalysis& token);

// A boundary word, "و" or "أو", or a text whose first character is punctuation (only the first
// character counts). The empty text is not a boundary.
bool is_boundary_token(std::string_view text);
inline bool is_boundary(TriggerFlags f) { return (f.text & (kBoundaryWord | kPunctStart)) != 0; }

// Token tests: a tolerant match of the text, or exact membership of stem_or_text.
inline bool is_title(TriggerFlags f) { return (f.text & kTitleTolerant) || (f.alt & kTitleExact); }
// Building words count by text only.
inline bool is_street_trigger(TriggerFlags f) {
  return (f.text & (kStreetTolerant | kBuildingTolerant)) || (f.alt & kStreetExact);
}
inline bool is_org_word(TriggerFlags f) { return (f.text & kOrgTolerant) || (f.alt & kOrgExact); }
inline bool is_event_word(TriggerFlags f) {
  return (f.text & kEventTolerant) || (f.alt & kEventExact);
}
// A facility or institution word.
inline bool is_facility_trigger(TriggerFlags f) {
  return (f.text & (kFacilityTolerant | kInstitutionTolerant)) ||
         (f.alt & (kFacilityExact | kInstitutionExact));
}
inline bool is_title(const WordAnalysis& t) { return is_title(trigger_flags(t)); }
inline bool is_street_trigger(const WordAnalysis& t) { return is_street_trigger(trigger_flags(t)); }
inline bool is_org_word(const WordAnalysis& t) { return is_org_word(trigger_flags(t)); }
inline bool is_event_word(const WordAnalysis& t) { return is_event_word(trigger_flags(t)); }
inline bool is_facility_trigger(const WordAnalysis& t) {
  return is_facility_trigger(trigger_flags(t));
}

// The word tolerant-matches INSTITUTION_WORDS.
bool is_institution_word(std::string_view word);

// A qualifier, with or without its article, and with or without a final "ة" (الوطنية, وطني). A
// leading "و" is never removed.
bool is_org_qualifier(std::string_view word);

// i > 0 and token i-1's text is one of FACILITY_PREPOSITIONS.
bool follows_facility_preposition(std::span<const WordAnalysis> tokens, std::size_t i);

}  // namespace lisanet
