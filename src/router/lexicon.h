// The master lexicon: Arabic-script headword -> ordered readings, built once per process from the
// embedded master.json and read-only afterwards.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lisanet {

// One reading of a headword.
struct Entry {
  std::string lang;                       // "darija", "fr", "en" or "es" in the shipped data
  std::optional<std::string> latin_word;  // the loanword in Latin script; absent for Darija
  double prob;                            // share of this reading among the headword's, in percent
  std::string category;                   // topical category
};

class MasterLexicon {
 public:
  // The readings of exactly this headword (byte for byte), or null. No allocation.
  const std::vector<Entry>* find(std::string_view headword) const;
  // Inserts or replaces the headword's readings.
  void insert(std::string headword, std::vector<Entry> entries);
  // Byte length of the longest headword: longer candidates cannot match and need no probe.
  std::size_t longest_headword_bytes() const { return longest_; }
  std::size_t size() const { return table_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
      return std::hash<std::string_view>{}(s);
    }
  };
  std::unordered_map<std::string, std::vector<Entry>, Hash, std::equal_to<>> table_;
  std::size_t longest_ = 0;
};

// Parses a lexicon document (the schema of master.json). Throws FatalError whose message is
// "Failed to parse embedded master.json: " followed by the reader's description with its line and
// column.
MasterLexicon parse_master_lexicon(std::string_view document);

// The process-wide lexicon, parsed from the embedded master.json on first use. A failure throws
// FatalError and publishes nothing: the next use tries again.
const MasterLexicon& master_lexicon();

}  // namespace lisanet
