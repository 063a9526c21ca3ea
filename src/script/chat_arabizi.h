// The chat profile's reading of Latin-script words: each word of a line is classified on its own
// (Arabizi Darija, French, English, Spanish, or not a word), forms that Darija shares with another
// language are decided by their neighbours, and Darija words are spelled as Moroccans write them in
// Arabic script. A name is read as a Darija word (Paris باريس, casa كازا where the line is Darija):
// names are converted like Darija, so telling them apart would change no result.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/knowledge.h"

namespace lisanet {

enum class LatinWordClass : std::uint8_t {
  kDarija,    // Arabizi Darija, or a name: converted to Arabic script
  kFrench,    // French, English, Spanish: stay in Latin script
  kEnglish,
  kSpanish,
  kNotAWord,  // Latin letters mixed with other characters ("0@.a00"): stays exactly as written
  kNone,      // no ASCII letter (Arabic script, numbers, punctuation): not read here
};

// The language code of a foreign class ("fr", "en", "es"); empty for every other class.
std::string_view latin_class_code(LatinWordClass word_class);

// Whether the class keeps its word in Latin script (foreign words and non-words).
inline bool stays_latin(LatinWordClass c) {
  return c == LatinWordClass::kFrench || c == LatinWordClass::kEnglish ||
         c == LatinWordClass::kSpanish || c == LatinWordClass::kNotAWord;
}

// A word cut into the symbols glued before it, its core, and the symbols glued after it
// ("❤rak😂" is "❤", "rak", "😂"): symbols are code points beyond ASCII that are neither Latin
// letters nor Arabic script (emoji, their modifiers, other signs). A token of symbols only is its
// own core.
struct WordParts {
  std::string_view before, core, after;
};
WordParts split_symbols(std::string_view word);

// The classes of a line's tokens, in order: words[i] is token i lower-cased (ASCII letters only).
// A word each list knows in one language only gets it; a form several readings share (a Darija
// word that is also French, English or Spanish, or a rare foreign word) takes the language of the
// nearest decided words beside it, and of the line when they disagree. Punctuation and tokens
// without a Latin letter are kNone; a word is classified by its core (split_symbols).
// `spellings`, when not empty (the size of `words`), receives for each word the dictionaries'
// Arabic spelling of its core when it has one (what append_arabizi_spelling would write), and
// the empty view otherwise. `out` has the size of `words`. Linear in the number of
// tokens.
void classify_latin_words(std::span<const std::string_view> words, const Knowledge& knowledge,
                          std::span<LatinWordClass> out,
                          std::span<std::string_view> spellings = {});

// Appends the Arabic-script spelling of one lower-case Arabizi word (the core of a token): the
// chat dictionary's or the reference dictionary's spelling when one has it; otherwise the best of
// a bounded set of candidate spellings (short vowels dropped or kept, "l" + consonant as the
// article, final "a" as ة, ا or ى, ح/ه, ض/د, ط/ت, ص/س, ق/ك) that the Darija word list knows,
// preferring its frequent words, then the spellings closest to the letters written; otherwise the
// likeliest spelling. Digits 2 3 5 7 9 are the letters ء ع خ ح ق. A bounded amount of work per
// word.
void append_arabizi_spelling(std::string_view word, const Knowledge& knowledge, std::string& out);

// The same for the core of a word that classify_latin_words read as Darija, given the spelling it
// found for it (`spellings[i]`): that spelling when it has one; otherwise the dictionaries are
// not probed again for what they were already asked.
void append_darija_spelling(std::string_view word, std::string_view dictionary_spelling,
                            const Knowledge& knowledge, std::string& out);

}  // namespace lisanet
