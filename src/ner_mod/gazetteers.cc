#include "ner_mod/gazetteers.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "common/embedded.h"

namespace lisanet {
namespace {

constexpr std::string_view kArticle = "ال";

// The strings of a JSON array of strings; nothing when the value is anything else.
std::optional<NameSet> string_set(const nlohmann::json& value) {
  if (!value.is_array()) return std::nullopt;
  NameSet set;
  for (const nlohmann::json& item : value) {
    if (!item.is_string()) return std::nullopt;
    set.insert(item.get<std::string>());
  }
  return set;
}

nlohmann::json parse_quietly(std::string_view document) {
  return nlohmann::json::parse(document.begin(), document.end(), nullptr,
                               /*allow_exceptions=*/false);
}

NameSet array_document(std::string_view document) {
  std::optional<NameSet> set = string_set(parse_quietly(document));
  return set ? std::move(*set) : NameSet{};
}

std::string_view document_or_empty(std::string_view name) {
  return embedded_document(name).value_or(std::string_view{});
}

}  // namespace

NameGazetteers build_name_gazetteers(std::string_view person_document,
                                     std::string_view place_document) {
  NameGazetteers g;
  g.persons = array_document(person_document);
  // The derived place tables come from the document's own strings, so they are empty with it.
  const nlohmann::json places = parse_quietly(place_document);
  if (std::optional<NameSet> set = string_set(places)) {
    g.places = std::move(*set);
    for (const nlohmann::json& item : places) {
      const std::string& name = item.get_ref<const std::string&>();
      if (name.starts_with(kArticle)) g.places_without_article.insert(name.substr(kArticle.size()));
      const std::size_t space = name.find(' ');
      if (space != std::string::npos) {
        g.multiword_place_heads.insert(name.substr(0, space));
        g.longest_place_bytes = std::max(g.longest_place_bytes, name.size());
      }
    }
  }
  return g;
}

NationalityTerms build_nationality_terms(std::string_view document) {
  const nlohmann::json root = parse_quietly(document);
  if (!root.is_object()) return {};
  const auto nationalities = root.find("nationalities");
  const auto languages = root.find("languages");
  const auto religions = root.find("religions");
  if (nationalities == root.end() || languages == root.end() || religions == root.end()) return {};
  std::optional<NameSet> n = string_set(*nationalities);
  std::optional<NameSet> l = string_set(*languages);
  std::optional<NameSet> r = string_set(*religions);
  if (!n || !l || !r) return {};
  return NationalityTerms{std::move(*n), std::move(*l), std::move(*r)};
}

const NameGazetteers& name_gazetteers() {
  static const NameGazetteers gazetteers = build_name_gazetteers(
      document_or_empty("person_names.json"), document_or_empty("place_names.json"));
  return gazetteers;
}

const NationalityTerms& nationality_terms() {
  static const NationalityTerms terms =
      build_nationality_terms(document_or_empty("nationalities.json"));
  return terms;
}

namespace {

bool person_name_form(const NameSet& persons, std::string_view word) {
  if (persons.contains(word)) return true;
  for (std::string_view prefix : NAME_PREFIXES) {
    if (word.starts_with(prefix) && persons.contains(word.substr(prefix.size()))) return true;
  }
  return false;
}

}  // namespace

bool is_person_name(const NameGazetteers& gazetteers, std::string_view text, std::string_view alt) {
  if (gazetteers.persons.empty()) return false;
  return person_name_form(gazetteers.persons, text) ||
         (alt != text && person_name_form(gazetteers.persons, alt));
}

bool is_place_name(const NameGazetteers& gazetteers, std::string_view word) {
  if (gazetteers.places.empty()) return false;
  if (gazetteers.places.contains(word)) return true;
  for (std::string_view prefix : PLACE_PREFIXES) {
    if (!word.starts_with(prefix)) continue;
    const std::string_view rest = word.substr(prefix.size());
    if (gazetteers.places.contains(rest) || gazetteers.places_without_article.contains(rest)) {
      return true;
    }
  }
  return false;
}

bool is_misc_term(const NationalityTerms& terms, std::string_view word) {
  if (terms.contains(word)) return true;
  for (std::string_view prefix : MISC_PREFIXES) {
    if (word.starts_with(prefix) && terms.contains(word.substr(prefix.size()))) return true;
  }
  return false;
}

bool is_person_name(std::string_view text, std::string_view alt) {
  return is_person_name(name_gazetteers(), text, alt);
}

bool is_place_name(std::string_view word) { return is_place_name(name_gazetteers(), word); }

bool is_misc_term(std::string_view word) { return is_misc_term(nationality_terms(), word); }

}  // namespace lisanet
