// Gazetteers: first names, place names, and nationality, language and religion terms, and the
// tests that strip a clitic prefix before looking a word up in them.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/knowledge.h"

namespace lisanet {

// NAME_PREFIXES, PLACE_PREFIXES and MISC_PREFIXES.
inline constexpr std::string_view NAME_PREFIXES[] = {"و", "ال", "ل", "ف", "ب"};
inline constexpr std::string_view PLACE_PREFIXES[] = {"لل", "فال", "بال", "وال", "كال", "مال",
                                                      "ال", "ل",   "ف",   "ب",   "و"};
inline constexpr std::string_view MISC_PREFIXES[] = {"بال", "لال", "فال", "وال", "كال", "مال",
                                                     "ال",  "ل",   "ف",   "ب",   "و"};

// The three word tests at once, as bits: the word is a first name, directly or after one of
// NAME_PREFIXES; a place, directly, or after one of PLACE_PREFIXES with or without "ال" put back;
// a nationality, language or religion term, directly or after one of MISC_PREFIXES (the article is
// never put back there).
enum GazetteerHit : std::uint8_t { kPersonHit = 1, kPlaceHit = 2, kMiscHit = 4 };
std::uint8_t gazetteer_hits(const Gazetteers& gazetteers, std::string_view word);

// text or alt is a first name.
bool is_person_name(const Gazetteers& gazetteers, std::string_view text, std::string_view alt);
bool is_place_name(const Gazetteers& gazetteers, std::string_view word);
bool is_misc_term(const Gazetteers& gazetteers, std::string_view word);

// The same tests over the process-wide sets.
bool is_person_name(std::string_view text, std::string_view alt);
bool is_place_name(std::string_view word);
bool is_misc_term(std::string_view word);

}  // namespace lisanet
