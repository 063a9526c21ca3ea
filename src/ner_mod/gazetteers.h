// Gazetteers: first names, place names, and nationality, language and religion terms, loaded from
// the embedded documents person_names.json, place_names.json and nationalities.json.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ner_mod/word_index.h"

namespace lisanet {

// PERSON_NAMES, PLACE_NAMES and the three sets of NATIONALITY_TERMS, in one index whose bits say
// which sets hold a string, and in which form.
struct Gazetteers {
  enum Bit : std::uint8_t {
    kPerson = 1,
    kPlace = 2,
    kPlaceAfterArticle = 4,  // "ال" + this string is a place
    kPlaceHead = 8,          // the first word of a place name of several words
    kNationality = 16,
    kLanguage = 32,
    kReligion = 64,
  };
  WordIndex<std::uint8_t> index;
  std::size_t person_count = 0;  // distinct entries of each set
  std::size_t place_count = 0;
  std::size_t nationality_count = 0;
  std::size_t language_count = 0;
  std::size_t religion_count = 0;
  std::size_t longest_place_bytes = 0;  // of the place names of several words
};

// Builds the sets from the three documents' text. The person and place documents must each be a
// JSON array of strings; the nationality document an object whose keys "nationalities",
// "languages" and "religions" all hold arrays of strings (other keys are ignored). A document that
// is not so gives empty sets (the nationality document: all three) and no error; the other
// documents are not affected.
Gazetteers build_gazetteers(std::string_view person_document, std::string_view place_document,
                            std::string_view nationality_document);

// The process-wide sets, built from the embedded documents on first use and read-only afterwards.
const Gazetteers& gazetteers();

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
