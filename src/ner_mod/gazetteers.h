// Gazetteers: first names, place names, and nationality, language and religion terms, loaded from
// the embedded documents person_names.json, place_names.json and nationalities.json.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace lisanet {

// A set of strings probed by string_view without building a std::string.
class NameSet {
 public:
  bool contains(std::string_view word) const { return set_.find(word) != set_.end(); }
  void insert(std::string word) { set_.insert(std::move(word)); }
  bool empty() const { return set_.empty(); }
  std::size_t size() const { return set_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
      return std::hash<std::string_view>{}(s);
    }
  };
  std::unordered_set<std::string, Hash, std::equal_to<>> set_;
};

// PERSON_NAMES and PLACE_NAMES.
struct NameGazetteers {
  NameSet persons;
  NameSet places;
  // The place names that start with "ال", without it: "ال" + r is a place exactly when r is here.
  NameSet places_without_article;
  // The first word of every place name of several words, and the most bytes such a name has: a
  // window of tokens is only joined when it can match.
  NameSet multiword_place_heads;
  std::size_t longest_place_bytes = 0;
};

// NATIONALITY_TERMS: the three sets of the nationality document.
struct NationalityTerms {
  NameSet nationalities;
  NameSet languages;
  NameSet religions;
  bool contains(std::string_view word) const {
    return nationalities.contains(word) || languages.contains(word) || religions.contains(word);
  }
};

// Builders from document text. A document that is not JSON, or whose top level is not an array of
// strings, gives an empty set (each of the two documents on its own); no error is raised.
NameGazetteers build_name_gazetteers(std::string_view person_document,
                                     std::string_view place_document);
// The document must be an object whose keys "nationalities", "languages" and "religions" all hold
// arrays of strings; otherwise all three sets are empty. Other keys are ignored.
NationalityTerms build_nationality_terms(std::string_view document);

// The process-wide tables, built from the embedded documents on first use (persons and places
// together, the three nationality sets together) and read-only afterwards.
const NameGazetteers& name_gazetteers();
const NationalityTerms& nationality_terms();

// NAME_PREFIXES, PLACE_PREFIXES and MISC_PREFIXES.
inline constexpr std::string_view NAME_PREFIXES[] = {"و", "ال", "ل", "ف", "ب"};
inline constexpr std::string_view PLACE_PREFIXES[] = {"لل", "فال", "بال", "وال", "كال", "مال",
                                                      "ال", "ل",   "ف",   "ب",   "و"};
inline constexpr std::string_view MISC_PREFIXES[] = {"بال", "لال", "فال", "وال", "كال", "مال",
                                                     "ال",  "ل",   "ف",   "ب",   "و"};

// text or alt is a first name, directly or after one of NAME_PREFIXES.
bool is_person_name(const NameGazetteers& gazetteers, std::string_view text, std::string_view alt);
// The word is a place, directly, or after one of PLACE_PREFIXES with or without "ال" put back.
bool is_place_name(const NameGazetteers& gazetteers, std::string_view word);
// The word is a term of one of the three sets, directly or after one of MISC_PREFIXES; the
// article is never put back.
bool is_misc_term(const NationalityTerms& terms, std::string_view word);

// The same tests over the process-wide tables.
bool is_person_name(std::string_view text, std::string_view alt);
bool is_place_name(std::string_view word);
bool is_misc_term(std::string_view word);

}  // namespace lisanet
