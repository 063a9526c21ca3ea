#include "script/chat_arabizi.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <vector>

#include "common/utf8.h"
#include "script/script.h"

namespace lisanet {
namespace {

// ---------------------------------------------------------------------------------------------
// Classification

constexpr std::uint8_t kDarijaBit = 1u << 3;  // beside the ForeignLanguage bits 1 << 0..2

// A foreign word ranked beyond this in every list it is in is rare enough to be a Darija word
// that happens to be spelled like it ("bla", "kif"): its neighbours decide.
constexpr std::uint16_t kRareForeignRank = 3000;

constexpr LatinWordClass kForeignClasses[kForeignLanguageCount] = {
    LatinWordClass::kFrench, LatinWordClass::kEnglish, LatinWordClass::kSpanish};

bool is_vowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }
bool is_arabizi_digit(char c) { return c >= '2' && c <= '9'; }

bool is_latin_letter(char32_t c) {
  return is_ascii_letter(c) || (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7);
}

bool has_latin_letter(std::string_view w) {
  for (std::size_t i = 0; i < w.size();) {
    if (is_latin_letter(next_code_point(w, i))) return true;
  }
  return false;
}

// A word that the Arabizi rules can read: ASCII letters and the digits 2..9 that stand for
// letters, with at least one letter. Non-ASCII Latin letters (é, ç, ñ) belong to foreign words.
enum class Shape { kArabizi, kAccented, kOther };
Shape word_shape(std::string_view w) {
  bool letter = false;
  bool accented = false;
  for (std::size_t i = 0; i < w.size();) {
    const auto c = static_cast<unsigned char>(w[i]);
    if (c < 0x80) {
      if (is_ascii_letter(c)) {
        letter = true;
      } else if (!is_arabizi_digit(static_cast<char>(c))) {
        return Shape::kOther;
      }
      ++i;
      continue;
    }
    if (!is_latin_letter(next_code_point(w, i))) return Shape::kOther;
    accented = true;
  }
  if (!letter && !accented) return Shape::kOther;
  return accented ? Shape::kAccented : Shape::kArabizi;
}

bool is_symbol(char32_t c) {
  return c >= 0x80 && !is_latin_letter(c) && !is_arabic_script_char(c);
}

}  // namespace

WordParts split_symbols(std::string_view word) {
  std::size_t begin = 0;
  for (std::size_t i = 0; i < word.size();) {
    if (!is_symbol(next_code_point(word, i))) break;
    begin = i;
  }
  std::size_t end = word.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(word[start]) & 0xC0) == 0x80) --start;
    std::size_t i = start;
    if (!is_symbol(next_code_point(word, i))) break;
    end = start;
  }
  if (begin == end) return {{}, word, {}};  // nothing but symbols: no word inside
  return {word.substr(0, begin), word.substr(begin, end - begin), word.substr(end)};
}

namespace {

// Runs of three or more of one letter written once ("bzaaaaf", "looool"): how chat stresses a
// word, never how a list spells it. Returns the view itself when nothing repeats.
std::string_view squeeze(std::string_view w, std::array<char, 96>& buffer) {
  bool repeats = false;
  for (std::size_t i = 2; i < w.size() && !repeats; ++i) {
    repeats = w[i] == w[i - 1] && w[i] == w[i - 2];
  }
  if (!repeats) return w;
  std::size_t n = 0;
  bool changed = false;
  for (std::size_t i = 0; i < w.size();) {
    std::size_t j = i + 1;
    while (j < w.size() && w[j] == w[i]) ++j;
    if (n >= buffer.size()) return w;
    buffer[n++] = w[i];
    if (j - i == 2 && n < buffer.size()) buffer[n++] = w[i];
    changed |= j - i >= 3;
    i = j;
  }
  return changed ? std::string_view(buffer.data(), n) : w;
}

// What the word lists say about one word: bits of the readings it may have and the likeliest
// of them, or, for a word that is decided alone, its class.
struct OwnReading {
  std::uint8_t readings = 0;  // kDarijaBit and 1 << ForeignLanguage
  std::uint8_t likeliest = 0;
  std::optional<LatinWordClass> decided;
  std::string_view spelling;  // the dictionaries' spelling of a Darija form
};

// Spanish is far rarer than French and English in Moroccan chat: a word several lists share is
// Spanish only when its Spanish rank is much better.
constexpr std::uint32_t kRankWeight[kForeignLanguageCount] = {1, 1, 4};

// A word this short that the foreign lists know is often a Darija word too (man, fe, el, lay).
constexpr std::size_t kShortWord = 3;

// The foreign language a listed word most likely is: a chat form first, else the best rank.
ForeignLanguage best_language(const LatinWord& word) {
  ForeignLanguage best = kFrench;
  std::uint32_t best_rank = 0xFFFFFFFF;
  for (std::size_t l = 0; l < kForeignLanguageCount; ++l) {
    const auto language = static_cast<ForeignLanguage>(l);
    if (!word.in(language)) continue;
    const std::uint32_t rank = (word.chat_forms >> l & 1) != 0 ? 0 : word.rank[l] * kRankWeight[l];
    if (rank < best_rank) {
      best_rank = rank;
      best = language;
    }
  }
  return best;
}

std::uint8_t language_bits(const LatinWord& word) {
  std::uint8_t bits = 0;
  for (std::size_t l = 0; l < kForeignLanguageCount; ++l) {
    if (word.in(static_cast<ForeignLanguage>(l))) bits |= 1u << l;
  }
  return bits;
}

bool is_rare(const LatinWord& word) {
  if (word.chat_forms != 0) return false;
  for (const std::uint16_t rank : word.rank) {
    if (rank != 0 && rank <= kRareForeignRank) return false;
  }
  return true;
}

// Laughter written in letters: hhhh, hahaha, hihi; not a word of any language.
bool is_laughter(std::string_view w) {
  std::size_t h = 0;
  for (const char c : w) {
    if (c == 'h') {
      ++h;
    } else if (c != 'a' && c != 'e' && c != 'i') {
      return false;
    }
  }
  return w.size() >= 3 && h * 2 >= w.size() && w.front() == 'h';
}

// The frequency band (1 to 5) of the most frequent Darija word the letters may spell; above 5 when
// they spell none. Defined with the spelling rules below.
std::uint32_t darija_band(std::string_view w, const Knowledge& knowledge);

// A band this frequent makes a short foreign word a Darija word as well (man من, fe في).
constexpr std::uint32_t kFrequentBand = 2;

OwnReading decided(LatinWordClass word_class, std::string_view spelling = {}) {
  OwnReading reading;
  reading.decided = word_class;
  reading.spelling = spelling;
  return reading;
}

OwnReading undecided(std::uint8_t readings, std::uint8_t likeliest,
                     std::string_view spelling = {}) {
  OwnReading reading;
  reading.readings = readings;
  reading.likeliest = likeliest;
  reading.spelling = spelling;
  return reading;
}

OwnReading read_alone(std::string_view raw, Shape shape, bool has_digit,
                      const Knowledge& knowledge) {
  if (shape == Shape::kOther) return decided(LatinWordClass::kNotAWord);
  const ChatKnowledge& chat = chat_tables(knowledge);
  std::array<char, 96> buffer;
  const std::string_view w = squeeze(raw, buffer);
  // One probe tells what every chat list holds for the word.
  const ChatKnowledge::LatinLookup found = chat.look_up_latin(w);
  // A word with a digit 2..9 in it is in no foreign list (3la, 7ta).
  const LatinWord* listed = has_digit ? nullptr : found.word;
  if (listed == nullptr && !has_digit && w != raw) listed = chat.look_up_latin(raw).word;
  if (shape == Shape::kAccented) {
    return listed != nullptr ? decided(kForeignClasses[best_language(*listed)])
                             : decided(LatinWordClass::kNotAWord);
  }
  if (listed == nullptr && is_laughter(raw)) return decided(LatinWordClass::kNotAWord);
  const std::uint8_t foreign = listed != nullptr ? language_bits(*listed) : 0;
  const std::uint8_t best = listed != nullptr ? 1u << best_language(*listed) : 0;
  // Only a listed word can be ambiguous with another language.
  const AmbiguousLatin* ambiguous = listed != nullptr ? found.ambiguous : nullptr;
  if (ambiguous != nullptr) {
    const std::uint8_t bits = ambiguous->other | (ambiguous->darija ? kDarijaBit : 0);
    const std::string_view darija = ambiguous->darija.value_or(std::string_view());
    if (bits == kDarijaBit) return decided(LatinWordClass::kDarija, darija);
    if (bits != 0) {
      const std::uint8_t likeliest = ambiguous->darija  ? kDarijaBit
                                     : (best & bits) != 0 ? best
                                                          : bits & -bits;
      return undecided(bits, likeliest, darija);
    }
  }
  const std::string_view* spelling = found.spelling;
  if (spelling == nullptr) spelling = knowledge.arabizi.find(w);
  const bool darija_form = spelling != nullptr;
  if (listed != nullptr) {
    const std::uint8_t with_darija = foreign | kDarijaBit;
    if (darija_form) return undecided(with_darija, kDarijaBit, *spelling);
    if (is_rare(*listed)) return undecided(with_darija, kDarijaBit);
    if (w.size() <= kShortWord && listed->chat_forms == 0 &&
        !std::all_of(w.begin(), w.end(), is_vowel) &&
        darija_band(w, knowledge) <= kFrequentBand) {
      return undecided(with_darija, best);
    }
    if (std::popcount(foreign) >= 2) return undecided(foreign, best);
    return decided(kForeignClasses[best_language(*listed)]);
  }
  if (darija_form) return decided(LatinWordClass::kDarija, *spelling);
  return decided(LatinWordClass::kDarija);
}

// The language a decided class contributes as context: a foreign language bit, kDarijaBit, or 0
// for names and non-words, which say nothing about their neighbours.
std::uint8_t context_bit(LatinWordClass c) {
  switch (c) {
    case LatinWordClass::kFrench:
      return 1u << kFrench;
    case LatinWordClass::kEnglish:
      return 1u << kEnglish;
    case LatinWordClass::kSpanish:
      return 1u << kSpanish;
    case LatinWordClass::kDarija:
      return kDarijaBit;
    default:
      return 0;
  }
}

LatinWordClass class_of_bit(std::uint8_t bit) {
  if (bit == kDarijaBit) return LatinWordClass::kDarija;
  return kForeignClasses[std::countr_zero(bit)];
}

}  // namespace

std::string_view latin_class_code(LatinWordClass word_class) {
  for (std::size_t l = 0; l < kForeignLanguageCount; ++l) {
    if (kForeignClasses[l] == word_class) return kForeignLanguageCodes[l];
  }
  return {};
}

void classify_latin_words(std::span<const std::string_view> words, const Knowledge& knowledge,
                          std::span<LatinWordClass> out, std::span<std::string_view> spellings) {
  const std::size_t n = words.size();
  // The readings and likeliest reading of the undecided words (0 for the decided ones, whose
  // class is written to `out` at once).
  constexpr std::size_t kSmall = 64;
  std::array<std::uint8_t, 2 * kSmall> small{};
  std::vector<std::uint8_t> large;
  std::uint8_t* readings = small.data();
  if (n > kSmall) {
    large.assign(2 * n, 0);
    readings = large.data();
  }
  std::uint8_t* likeliest = readings + std::max(n, kSmall);
  std::array<std::size_t, 4> line_votes{};  // per bit position
  for (std::size_t i = 0; i < n; ++i) {
    readings[i] = 0;
    // Most chat words are plain ASCII: their core is the word itself, and one pass tells their
    // shape.
    const std::string_view w = words[i];
    bool ascii = true;
    bool letter = false;
    bool digit = false;
    bool other = false;
    for (const char c : w) {
      const auto b = static_cast<unsigned char>(c);
      ascii &= b < 0x80;
      letter |= is_ascii_letter(b);
      digit |= is_arabizi_digit(c);
      other |= b < 0x80 && !is_ascii_letter(b) && !is_arabizi_digit(c);
    }
    if (ascii ? !letter : !has_latin_letter(w)) {
      out[i] = LatinWordClass::kNone;
      continue;
    }
    const std::string_view core = ascii ? w : split_symbols(w).core;
    const Shape shape = ascii ? (other ? Shape::kOther : Shape::kArabizi) : word_shape(core);
    const bool has_digit =
        ascii ? digit : std::any_of(core.begin(), core.end(), is_arabizi_digit);
    const OwnReading own = read_alone(core, shape, has_digit, knowledge);
    if (!spellings.empty()) spellings[i] = own.spelling;
    if (own.decided) {
      out[i] = *own.decided;
      if (const std::uint8_t bit = context_bit(out[i])) ++line_votes[std::countr_zero(bit)];
    } else {
      out[i] = LatinWordClass::kDarija;
      readings[i] = own.readings;
      likeliest[i] = own.likeliest;
    }
  }
  std::size_t best_vote = 0;
  std::uint8_t line_bit = 0;
  for (std::size_t b = 0; b < line_votes.size(); ++b) {
    if (line_votes[b] > best_vote) {
      best_vote = line_votes[b];
      line_bit = static_cast<std::uint8_t>(1u << b);
    }
  }
  // The nearest decided word on the left, kept while walking right; then the nearest word on the
  // right, decided or read in context, walking back. An undecided word is scored on both, the
  // line, and its likeliest reading; Darija wins a tie.
  std::vector<std::uint8_t> left_large;
  std::array<std::uint8_t, kSmall> left_small{};
  std::uint8_t* left = left_small.data();
  if (n > kSmall) {
    left_large.assign(n, 0);
    left = left_large.data();
  }
  std::uint8_t last = 0;
  for (std::size_t i = 0; i < n; ++i) {
    left[i] = last;
    if (readings[i] == 0) {
      if (const std::uint8_t bit = context_bit(out[i])) last = bit;
    }
  }
  std::uint8_t right = 0;
  for (std::size_t k = n; k-- > 0;) {
    if (readings[k] == 0) {
      if (const std::uint8_t bit = context_bit(out[k])) right = bit;
      continue;
    }
    std::uint8_t best = likeliest[k];
    int best_score = -1;
    for (std::uint8_t bit = kDarijaBit; bit != 0; bit >>= 1) {
      if ((readings[k] & bit) == 0) continue;
      // The word after counts a little more: the ambiguous forms are mostly particles that
      // lead into it (ya khoya, a sahbi, la vie).
      const int score = 4 * (left[k] == bit) + 5 * (right == bit) + 2 * (line_bit == bit) +
                        (likeliest[k] == bit);
      if (score > best_score) {
        best_score = score;
        best = bit;
      }
    }
    out[k] = class_of_bit(best);
    right = best;  // a word read in context is context for the word before it
  }
}

// ---------------------------------------------------------------------------------------------
// Spelling

namespace {

// One stretch of the written word and the Arabic spellings it may stand for, the likeliest first.
struct Unit {
  std::array<std::string_view, 3> options;
  std::uint8_t count;
};

constexpr std::string_view kAlef = "\u0627";
constexpr std::string_view kTehMarbuta = "\u0629";
constexpr std::string_view kAlefMaksura = "\u0649";
constexpr std::string_view kYeh = "\u064A";
constexpr std::string_view kWaw = "\u0648";
constexpr std::string_view kArticle = "\u0627\u0644";
constexpr std::string_view kNothing = "";

constexpr Unit one(std::string_view a) { return {{a}, 1}; }
constexpr Unit two(std::string_view a, std::string_view b) { return {{a, b}, 2}; }
constexpr Unit three(std::string_view a, std::string_view b, std::string_view c) {
  return {{a, b, c}, 3};
}

// The spellings of one consonant letter or digit; none (count 0) for a character without one.
constexpr Unit consonant_spellings(char c) {
  switch (c) {
    case 'b': case 'p': return one("\u0628");
    case 'c': return two("\u0643", "\u0633");
    case 'd': return two("\u062F", "\u0636");
    case 'f': case 'v': return one("\u0641");
    case 'g': return three("\u0643", "\u0642", "\u06AD");
    case 'h': return two("\u0647", "\u062D");  // at the ends of words; inside, see cut_units
    case 'j': return one("\u062C");
    case 'k': return two("\u0643", "\u0642");
    case 'l': return one("\u0644");
    case 'm': return one("\u0645");
    case 'n': return one("\u0646");
    case 'q': return two("\u0642", "\u0643");
    case 'r': return one("\u0631");
    case 's': return two("\u0633", "\u0635");
    case 't': return two("\u062A", "\u0637");
    case 'w': return one("\u0648");
    case 'x': return two("\u0634", "\u0643\u0633");
    case 'y': return one("\u064A");
    case 'z': return two("\u0632", "\u0638");
    case '2': return three("\u0621", "\u0623", "\u0626");
    case '3': return one("\u0639");
    case '4': return two("\u0636", "\u063A");
    case '5': return one("\u062E");
    case '6': return one("\u0637");
    case '7': return one("\u062D");
    case '8': return one("\u0642");
    case '9': return one("\u0642");
    default: return {};
  }
}

// The same as a table by ASCII code, read for every letter of every word.
constexpr std::array<Unit, 128> kConsonantUnits = [] {
  std::array<Unit, 128> units{};
  for (std::size_t c = 0; c < units.size(); ++c) units[c] = consonant_spellings(static_cast<char>(c));
  return units;
}();

// The spellings of one consonant letter or digit; null for a character without one.
const Unit* consonant_unit(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < kConsonantUnits.size() && kConsonantUnits[b].count != 0 ? &kConsonantUnits[b]
                                                                     : nullptr;
}

// What follows the h of the pronouns "her", "them", "him" at the end of a word (ta3ha, dialhom).
bool is_pronoun_ending(std::string_view rest) {
  for (const std::string_view ending : {"a", "om", "oum", "um", "m", "ome", "oma", "ouma"}) {
    if (rest == ending) return true;
  }
  return false;
}

struct Digraph {
  std::string_view letters;
  Unit unit;
};
const Digraph kDigraphUnits[] = {
    {"kh", one("\u062E")},
    {"ch", one("\u0634")},
    {"sh", one("\u0634")},
    {"gh", one("\u063A")},
    {"th", three("\u062A\u0647", "\u062B", "\u062A")},
    {"dh", three("\u0636", "\u0636\u062D", "\u0630")},  // dhk ضحك: the d and h of ضح
};

// Cuts the word into units. Returns false when it holds a character no rule reads (the caller
// then keeps the reference letter rules) or more units than fit.
template <std::size_t N>
bool cut_units(std::string_view w, std::array<Unit, N>& units, std::size_t& count) {
  count = 0;
  std::size_t i = 0;
  auto push = [&](const Unit& unit) {
    if (count == N) return false;
    units[count++] = unit;
    return true;
  };
  // "l" before a consonant at the start is the article; after b, f, w, k it may be one too.
  if (w.size() >= 3 && w[0] == 'l' && !is_vowel(w[1]) && w[1] != 'l' && w[1] != 'y') {
    push(two(kArticle, "\u0644"));
    i = 1;
  } else if (w.size() >= 4 && (w.starts_with("el") || w.starts_with("al")) && !is_vowel(w[2]) &&
             w[2] != w[1]) {
    push(two(kArticle, "\u0639\u0644"));
    i = 2;
  }
  const bool imperfective = w.size() >= 4 && (w[0] == 'y' || w.starts_with("wy"));
  while (i < w.size()) {
    const char c = w[i];
    const bool first = i == 0;
    const bool last = i + 1 == w.size();
    if (is_vowel(c)) {
      std::size_t j = i + 1;
      while (j < w.size() && is_vowel(w[j])) ++j;
      const std::string_view run = w.substr(i, j - i);
      const bool final_run = j == w.size();
      bool ok;
      if (first) {
        if (run.starts_with("ou")) {
          ok = push(two(kWaw, kAlef));
        } else if (c == 'a') {
          ok = push(three(kAlef, "\u0639", "\u0623"));
        } else if (c == 'o' || c == 'u') {
          // Before a consonant, mostly the conjunction و (osabr, okatkdab); else عمري, اختي.
          ok = push(run.size() == 1 && j < w.size() ? three(kWaw, kAlef, "\u0639")
                                                    : three(kAlef, "\u0639", kWaw));
        } else if (c == 'i' && run.size() == 1 && j < w.size()) {
          // Before a consonant, the imperfective ي of a verb (ikoun, ijib, i3tik).
          ok = push(three(kYeh, kAlef, "\u0625"));
        } else {
          ok = push(three(kAlef, "\u0625", kYeh));
        }
      } else if (final_run) {
        const char tail = run.back();
        // -ha and -na are the pronouns "her" and "us" (ta3ha, awladna).
        // -ha after o, ou, i too (sandoha, kyfajiha); after a it is a noun's ending (saha).
        const bool pronoun = i >= 2 && ((w[i - 1] == 'h' && w[i - 2] != 'a') ||
                                        (w[i - 1] == 'n' && !is_vowel(w[i - 2])));
        if (run == "a" && (pronoun || w.size() < 4)) {
          ok = push(three(kAlef, kTehMarbuta, kAlefMaksura));
        } else if (run == "a") {
          ok = push(three(kTehMarbuta, kAlef, kAlefMaksura));
        } else if (tail == 'i' || tail == 'y' || run == "ee") {
          ok = push(one(kYeh));
        } else if (tail == 'e') {
          ok = push(two(kNothing, kYeh));
        } else if (tail == 'a') {
          ok = push(three(kAlef, kTehMarbuta, kAlefMaksura));
        } else {
          ok = push(one(kWaw));
        }
      } else if (run == "a") {
        // After the imperfective y- the stem's a is short and not written (ysabarha يصبرها).
        ok = push(imperfective ? two(kNothing, kAlef) : two(kAlef, kNothing));
      } else if (run == "aa") {
        ok = push(two(kAlef, kNothing));
      } else if (run == "e") {
        ok = push(two(kNothing, kYeh));
      } else if (run == "i" || run == "ee" || run == "ii" || run == "ei" || run == "ai") {
        ok = push(two(kYeh, kNothing));
      } else {
        ok = push(two(kWaw, kNothing));  // o, u, ou, oo and the rarer runs
      }
      if (!ok) return false;
      i = j;
      (void)last;
      continue;
    }
    if (i + 1 < w.size()) {
      const Digraph* digraph = nullptr;
      if (w[i + 1] == 'h') {  // every digraph ends in h: most letters need no search
        for (const Digraph& d : kDigraphUnits) {
          if (d.letters[0] == c) digraph = &d;
        }
      }
      if (digraph != nullptr) {
        if (!push(digraph->unit)) return false;
        i += 2;
        continue;
      }
      if (w[i + 1] == c) {  // a doubled consonant is one letter (its shadda is not written)
        const Unit* unit = consonant_unit(c);
        if (!unit) return false;
        if (!push(*unit)) return false;
        i += 2;
        continue;
      }
    }
    if (c == 'h' && !last && !is_pronoun_ending(w.substr(i + 1))) {
      // Before the last letter, h is more often ح than ه (hchouma, lhram); ه ends words and
      // pronouns (the frequent words that start with ه are in the dictionaries).
      if (!push(two("\u062D", "\u0647"))) return false;
      ++i;
      continue;
    }
    const Unit* unit = consonant_unit(c);
    if (!unit) return false;
    if (!push(*unit)) return false;
    ++i;
  }
  return true;
}

// The most candidates a word tries, and the most choices in one that differ from the likeliest
// spelling: a bounded amount of work per word.
constexpr std::size_t kMaxCandidates = 16;
constexpr std::uint32_t kMaxDeviations = 3;
// Darija word bands run from 1 (most frequent) to 5.
constexpr std::uint32_t kMostFrequentBand = 1;

struct Best {
  std::array<std::uint8_t, 24> choice{};
  std::uint32_t key = 0xFFFFFFFF;  // lower is better
};

class CandidateSearch {
 public:
  CandidateSearch(std::span<const Unit> units, const Knowledge& knowledge)
      : units_(units), chat_(chat_tables(knowledge)) {}

  // The likeliest spelling first, then those with one other choice, then two, then three, so
  // that the few candidates tried are the ones closest to the letters written. A word of the
  // most frequent band ends the search: every later candidate is further from the letters.
  void run(Best& best) {
    best_ = &best;
    for (const Unit& unit : units_) size_ += unit.options[0].size();
    for (std::uint32_t deviations = 0; deviations <= kMaxDeviations; ++deviations) {
      choose(0, deviations, deviations);
      if (probes_ >= kMaxCandidates || (best.key >> 24) == kMostFrequentBand) break;
    }
  }

 private:
  // Gives `left` more units from `first` on another choice than their likeliest, in every way
  // while candidates remain, and probes each spelling so made.
  void choose(std::size_t first, std::uint32_t left, std::uint32_t deviations) {
    if (left == 0) {
      probe(deviations);
      return;
    }
    for (std::size_t u = first; u < units_.size(); ++u) {
      for (std::uint8_t k = 1; k < units_[u].count; ++k) {
        if (probes_ >= kMaxCandidates) return;
        choice_[u] = k;
        size_ = size_ - units_[u].options[0].size() + units_[u].options[k].size();
        choose(u + 1, left - 1, deviations);
        size_ = size_ - units_[u].options[k].size() + units_[u].options[0].size();
        choice_[u] = 0;
      }
    }
  }

  void probe(std::uint32_t deviations) {
    ++probes_;
    const std::size_t size = size_;
    if (size > buffer_.size()) return;
    // Most candidates are no word: the list's filter answers from their first bytes and size,
    // before the rest is written.
    constexpr std::size_t kStart = 8;
    std::size_t length = 0;
    std::size_t u = 0;
    for (; u < units_.size() && length < kStart; ++u) {
      const std::string_view piece = units_[u].options[choice_[u]];
      piece.copy(buffer_.data() + length, piece.size());
      length += piece.size();
    }
    if (!chat_.darija_words.may_hold(std::string_view(buffer_.data(), length), size)) return;
    for (; u < units_.size(); ++u) {
      const std::string_view piece = units_[u].options[choice_[u]];
      piece.copy(buffer_.data() + length, piece.size());
      length += piece.size();
    }
    const DarijaWord* word = chat_.darija_words.find(std::string_view(buffer_.data(), length));
    if (word == nullptr) return;
    // Band first, then closeness to the letters written, then rank.
    const std::uint32_t key = (std::uint32_t{word->band} << 24) | (deviations << 20) |
                              std::min<std::uint32_t>(word->rank, 0xFFFFF);
    if (key < best_->key) {
      best_->key = key;
      std::copy(choice_.begin(), choice_.end(), best_->choice.begin());
    }
  }

  std::span<const Unit> units_;
  const ChatKnowledge& chat_;
  std::array<char, 160> buffer_;
  std::array<std::uint8_t, 24> choice_{};
  std::size_t size_ = 0;  // the byte length of the spelling the choices make
  std::size_t probes_ = 0;
  Best* best_ = nullptr;
};

std::uint32_t darija_band(std::string_view w, const Knowledge& knowledge) {
  std::array<Unit, 24> units;
  std::size_t count = 0;
  if (!cut_units(w, units, count)) return 0xFF;
  Best best;
  CandidateSearch(std::span<const Unit>(units.data(), count), knowledge).run(best);
  return best.key >> 24;
}

}  // namespace

namespace {

// The dictionaries' spelling of the word, or of the word as written when its stretched letters
// were squeezed, or the spelling rules'. `squeezed_probed`: the caller already knows the
// dictionaries have no spelling of the squeezed word.
void append_spelling(std::string_view raw, bool squeezed_probed, const Knowledge& knowledge,
                     std::string& out) {
  const ChatKnowledge& chat = chat_tables(knowledge);
  std::array<char, 96> buffer;
  const std::string_view w = squeeze(raw, buffer);
  auto append_listed = [&](std::string_view form) {
    const std::string_view* spelling = chat.look_up_latin(form).spelling;
    if (spelling == nullptr) spelling = knowledge.arabizi.find(form);
    if (spelling != nullptr) out += *spelling;
    return spelling != nullptr;
  };
  if (!squeezed_probed && append_listed(w)) return;
  if (w.data() != raw.data() && append_listed(raw)) return;
  std::array<Unit, 24> units;
  std::size_t count = 0;
  if (!cut_units(w, units, count)) {
    // Characters no rule reads: copied, the letters spelled by their first option.
    for (std::size_t i = 0; i < w.size();) {
      const auto c = static_cast<unsigned char>(w[i]);
      if (c >= 0x80) {
        append_utf8(out, next_code_point(w, i));
        continue;
      }
      if (is_vowel(static_cast<char>(c))) {
        out += c == 'a' ? kAlef : (c == 'o' || c == 'u') ? kWaw : kYeh;
      } else if (const Unit* unit = consonant_unit(static_cast<char>(c))) {
        out += unit->options[0];
      } else {
        out += static_cast<char>(c);
      }
      ++i;
    }
    return;
  }
  const std::span<const Unit> span(units.data(), count);
  Best best;
  CandidateSearch(span, knowledge).run(best);
  for (std::size_t u = 0; u < count; ++u) out += span[u].options[best.choice[u]];
}

}  // namespace

void append_arabizi_spelling(std::string_view word, const Knowledge& knowledge, std::string& out) {
  append_spelling(word, /*squeezed_probed=*/false, knowledge, out);
}

void append_darija_spelling(std::string_view word, std::string_view dictionary_spelling,
                            const Knowledge& knowledge, std::string& out) {
  if (!dictionary_spelling.empty()) {
    out += dictionary_spelling;
    return;
  }
  append_spelling(word, /*squeezed_probed=*/true, knowledge, out);
}

}  // namespace lisanet
