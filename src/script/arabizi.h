// Arabizi transliteration: Darija written in Latin letters and digits (3la, wach, 7ta) turned into
// Arabic script, word by word, through a dictionary of common forms and then letter rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lisanet {

// Arabizi word (lower case) -> its Arabic-script spelling. A look-up happens for nearly every word
// of every converted text, so this is a flat open-addressing table: one hash of the word, then
// usually one slot and one comparison.
class ArabiziDictionary {
 public:
  // The spelling of exactly this word (byte for byte), or null. No allocation.
  const std::string* find(std::string_view word) const;
  std::size_t size() const { return entries_.size(); }
  // Inserts or replaces the word's spelling.
  void insert(std::string word, std::string spelling);

 private:
  struct Entry {
    std::string word;
    std::string spelling;
    std::uint64_t hash;
  };
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

  // The slot holding the word, or the empty slot where it would go.
  std::size_t slot_of(std::string_view word, std::uint64_t hash) const;
  void grow();

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // entry index or kEmpty; a power of two, at most half full
  std::size_t longest_ = 0;           // byte length of the longest word
};

// Reads a dictionary document: one JSON object whose string members are entries (members of other
// types are skipped; a key given twice keeps its last value). A document that does not parse, is
// not an object, or has anything but white space after the object gives an empty dictionary: the
// letter rules then do all the work.
ArabiziDictionary build_arabizi_dictionary(std::string_view document);

// The process-wide dictionary, built from the embedded arabizi.json on first use.
const ArabiziDictionary& arabizi_dictionary();

// Lower-cases ASCII letters, tokenizes, and turns each token into a piece: "," ";" "?" become
// "،" "؛" "؟", other punctuation stays; a dictionary word gets its spelling; web and e-mail
// addresses, numbers of ASCII digits and decimals such as 3.5 stay; any other word goes through
// the letter rules (doubled consonants with a shadda, digraphs such as kh, ch, ou, single letters,
// x as كس, 2 as ء; characters without a rule are copied) and collapse_and_trim. Pieces are joined
// by single spaces, punctuation attached to the piece before it. The empty text gives the empty
// text; the output never holds an ASCII upper-case letter. Linear in the length of the text.
std::string arabizi_to_arabic(std::string_view text);

}  // namespace lisanet
