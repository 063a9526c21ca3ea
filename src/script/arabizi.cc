#include "script/arabizi.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/unicode_props.h"
#include "common/utf8.h"
#include "script/chat_arabizi.h"
#include "script/normalize_arabic.h"
#include "tokenizer/tokenizer.h"

namespace lisanet {
namespace {

constexpr char32_t kShadda = 0x0651;
constexpr char32_t kHamza = 0x0621;

// ARABIZI_LETTER_TABLE: one Arabic letter per ASCII character; 0 where there is none (p, x, 0, 1,
// 2 and everything that is not a letter or digit).
constexpr std::array<char32_t, 128> make_letter_table() {
  std::array<char32_t, 128> t{};
  t['3'] = 0x0639;  // ع
  t['4'] = 0x0636;  // ض
  t['5'] = 0x062E;  // خ
  t['6'] = 0x0637;  // ط
  t['7'] = 0x062D;  // ح
  t['8'] = 0x0642;  // ق
  t['9'] = 0x0642;  // ق
  t['a'] = 0x0627;  // ا
  t['b'] = 0x0628;  // ب
  t['c'] = 0x0643;  // ك
  t['d'] = 0x062F;  // د
  t['e'] = 0x064A;  // ي
  t['f'] = 0x0641;  // ف
  t['g'] = 0x0642;  // ق
  t['h'] = 0x0647;  // ه
  t['i'] = 0x064A;  // ي
  t['j'] = 0x062C;  // ج
  t['k'] = 0x0643;  // ك
  t['l'] = 0x0644;  // ل
  t['m'] = 0x0645;  // م
  t['n'] = 0x0646;  // ن
  t['o'] = 0x0648;  // و
  t['q'] = 0x0642;  // ق
  t['r'] = 0x0631;  // ر
  t['s'] = 0x0633;  // س
  t['t'] = 0x062A;  // ت
  t['u'] = 0x0648;  // و
  t['v'] = 0x0641;  // ف
  t['w'] = 0x0648;  // و
  t['y'] = 0x064A;  // ي
  t['z'] = 0x0632;  // ز
  return t;
}
constexpr std::array<char32_t, 128> ARABIZI_LETTER_TABLE = make_letter_table();

struct Digraph {
  char first;
  char second;
  char32_t letter;
};

// ARABIZI_DIGRAPH_TABLE: two Latin characters for one Arabic letter.
constexpr Digraph ARABIZI_DIGRAPH_TABLE[] = {
    {'k', 'h', 0x062E},  // خ
    {'s', 'h', 0x0634},  // ش
    {'c', 'h', 0x0634},  // ش
    {'g', 'h', 0x063A},  // غ
    {'t', 'h', 0x062B},  // ث
    {'d', 'h', 0x0630},  // ذ
    {'a', 'a', 0x0627},  // ا
    {'i', 'i', 0x064A},  // ي
    {'e', 'e', 0x064A},  // ي
    {'u', 'u', 0x0648},  // و
    {'o', 'o', 0x0648},  // و
    {'o', 'u', 0x0648},  // و
};

char32_t table_letter(char32_t c) { return c < 128 ? ARABIZI_LETTER_TABLE[c] : 0; }

// The digraph table as a direct look-up for a pair of ASCII characters: the second character of
// every digraph is one of a few letters, which index a small row per first character.
struct DigraphLookup {
  std::array<std::uint8_t, 128> column{};  // second character -> 1 + its column, 0 for none
  std::array<std::array<char32_t, 8>, 128> letter{};
};
constexpr DigraphLookup make_digraph_lookup() {
  DigraphLookup t;
  std::uint8_t columns = 0;
  for (const Digraph& d : ARABIZI_DIGRAPH_TABLE) {
    auto& column = t.column[static_cast<unsigned char>(d.second)];
    if (column == 0) column = ++columns;
    t.letter[static_cast<unsigned char>(d.first)][column - 1] = d.letter;
  }
  return t;
}
constexpr DigraphLookup kDigraphs = make_digraph_lookup();

// `first` is ASCII here; `second` may be the lead byte of a non-ASCII character.
char32_t digraph_letter(char32_t first, char32_t second) {
  if (second >= 128) return 0;
  const std::uint8_t column = kDigraphs.column[second];
  return column == 0 ? 0 : kDigraphs.letter[first][column - 1];
}

// A consonant (or digit) written twice is one letter with a shadda; doubled vowels are digraphs.
bool doubles_with_shadda(char32_t c) {
  return table_letter(c) != 0 && c != U'a' && c != U'e' && c != U'i' && c != U'o' && c != U'u';
}

// Returns true when it copied c unchanged (c has no rule).
bool transliterate_char(char32_t c, CollapseWriter& out) {
  if (c == U'x') {
    out.push(0x0643);  // ك
    out.push(0x0633);  // س
  } else if (c == U'2') {
    out.push(kHamza);
  } else if (const char32_t letter = table_letter(c); letter != 0) {
    out.push(letter);
  } else {
    out.push(c);
    return true;
  }
  return false;
}

// One left-to-right pass: at each position a doubled letter, else a digraph, else one character.
// Every rule reads ASCII characters only, so the word is read as UTF-8 in place: a non-ASCII
// character is copied, and its lead byte can neither equal nor pair with an ASCII character.
// Returns true when some character was copied without a rule: only such a character can be
// white space.
bool transliterate_word(std::string_view w, CollapseWriter& out) {
  bool copied = false;
  std::size_t i = 0;
  while (i < w.size()) {
    const auto c = static_cast<unsigned char>(w[i]);
    if (c >= 0x80) {
      out.push(next_code_point(w, i));
      copied = true;
      continue;
    }
    if (i + 1 < w.size()) {
      const auto next = static_cast<unsigned char>(w[i + 1]);
      if (c == next && doubles_with_shadda(c)) {
        out.push(table_letter(c));
        out.push(kShadda);
        i += 2;
        continue;
      }
      if (const char32_t letter = digraph_letter(c, next); letter != 0) {
        out.push(letter);
        i += 2;
        continue;
      }
    }
    copied |= transliterate_char(c, out);
    ++i;
  }
  return copied;
}

// Phone numbers, clock times and percentages as the tokenizer keeps them whole (06 12 34 56 78,
// +212 6 12 34 56 78, 10:30, 50%): their digits are digits, not Arabizi letters, and reading them
// as letters would destroy the number.
bool is_number_expression(std::string_view word) {
  bool has_digit = false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (is_ascii_digit(static_cast<unsigned char>(c))) {
      has_digit = true;
    } else if (!(c == ' ' || c == '+' || c == '-' || c == '(' || c == ')' || c == ':' ||
                 (c == '%' && i + 1 == word.size()))) {
      return false;
    }
  }
  return has_digit;
}

// Web and e-mail addresses, numbers, decimals, phone numbers, clock times and percentages pass
// through untouched.
bool kept_as_is(std::string_view word) {
  if (word.starts_with("http://") || word.starts_with("https://") || word.starts_with("www.")) {
    return true;
  }
  // A number: ASCII digits, or two runs of them around one dot (3.5). Most words stop at once.
  std::size_t dots = 0;
  std::size_t i = 0;
  for (; i < word.size(); ++i) {
    if (word[i] == '.') {
      ++dots;
    } else if (!is_ascii_digit(static_cast<unsigned char>(word[i]))) {
      break;
    }
  }
  if (i == word.size()) return dots <= 1;
  if (is_number_expression(word)) return true;
  // An e-mail address: an "@" and a "." in at least 6 bytes.
  return word.size() >= 6 && word.find('@') != std::string_view::npos &&
         word.find('.') != std::string_view::npos;
}

std::string_view arabic_punct(std::string_view punct) {
  if (punct == ",") return "\u060C";
  if (punct == ";") return "\u061B";
  if (punct == "?") return "\u061F";
  return punct;
}

bool has_ascii(std::string_view word) {
  return std::any_of(word.begin(), word.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// True when the piece is exactly one character of the punctuation set.
bool is_single_punct(std::string_view piece) {
  if (piece.empty()) return false;
  std::size_t i = 0;
  const char32_t c = next_code_point(piece, i);
  return i == piece.size() && is_punct_char(c);
}

}  // namespace

namespace {

// Turns each token into its piece and joins the pieces as they come.
class PieceWriter final : public TokenSink {
 public:
  PieceWriter(const ArabiziDictionary& dictionary, std::string& out)
      : dictionary_(dictionary), out_(out) {}

  void token(std::string_view text, std::uint64_t, bool is_punct) override {
    if (is_punct) {
      put(arabic_punct(text));
    } else if (const std::string_view* spelling = dictionary_.find(text)) {
      put(*spelling);
    } else if (kept_as_is(text)) {
      put(text);
    } else {
      // A word that reaches the letter rules holds letters or digits: its piece is never a lone
      // punctuation character, so the space goes first.
      if (!first_) out_ += ' ';
      first_ = false;
      CollapseWriter writer(out_);
      const bool copied = transliterate_word(text, writer);
      writer.finish(/*may_hold_white_space=*/copied);
    }
  }

 private:
  // Punctuation attaches to the piece before it; every other piece follows a space.
  void put(std::string_view piece) {
    if (!first_ && !is_single_punct(piece)) out_ += ' ';
    first_ = false;
    out_ += piece;
  }

  const ArabiziDictionary& dictionary_;
  std::string& out_;
  bool first_ = true;
};

// The chat profile reads a line's words together (a form French and Darija share is decided by
// its neighbours), so it gathers the tokens first.
// A chat line's tokens fit on the stack; a longer text moves them to the heap.
class TokenList final : public TokenSink {
 public:
  void token(std::string_view text, std::uint64_t, bool) override {
    if (count_ < small_.size()) {
      small_[count_++] = text;
      return;
    }
    if (large_.empty()) large_.assign(small_.begin(), small_.end());
    large_.push_back(text);
    ++count_;
  }
  std::span<const std::string_view> texts() const {
    return large_.empty() ? std::span<const std::string_view>(small_.data(), count_)
                          : std::span<const std::string_view>(large_);
  }

 private:
  std::array<std::string_view, 64> small_;
  std::vector<std::string_view> large_;
  std::size_t count_ = 0;
};

// Appends the text with each malformed byte as U+FFFD, as the letter rules write it.
void append_well_formed(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      append_utf8(out, next_code_point(text, i));
    }
  }
}

// Whether the token begins with a pictograph, a regional indicator or a skin tone: the first
// character of an emoji run of the chat tokenizer (a keycap run begins with its digit and is
// written as a word).
bool starts_emoji(std::string_view token) {
  std::size_t i = 0;
  const char32_t c = next_code_point(token, i);
  return is_extended_pictographic(c) || (c >= 0x1F1E6 && c <= 0x1F1FF) ||
         (c >= 0x1F3FB && c <= 0x1F3FF);
}

// French, English and Spanish words and non-words stay as written; Darija words and names get
// their chat spelling; numbers and addresses are handled as by the reference, and punctuation too
// unless it follows a word kept in Latin letters.
void write_chat_pieces(std::string_view lower, const Knowledge& knowledge, std::string& out) {
  TokenList list;
  tokenize_into(lower, Profile::kChat, list);
  const std::span<const std::string_view> words = list.texts();
  std::array<LatinWordClass, 64> small;
  std::array<std::string_view, 64> small_spellings;
  std::vector<LatinWordClass> large;
  std::vector<std::string_view> large_spellings;
  std::span<LatinWordClass> classes(small.data(), std::min(words.size(), small.size()));
  std::span<std::string_view> spellings(small_spellings.data(), classes.size());
  if (words.size() > small.size()) {
    large.resize(words.size());
    large_spellings.resize(words.size());
    classes = large;
    spellings = large_spellings;
  }
  classify_latin_words(words, knowledge, classes, spellings);
  bool first = true;
  // Words are joined by one space, except an emoji run and the word the text glues it to (zuin😂):
  // the chat tokenizer cut them apart to read the word, the converted text keeps them together.
  auto space_before = [&](std::size_t i) {
    const bool glued = i > 0 && words[i].data() == words[i - 1].data() + words[i - 1].size() &&
                       (starts_emoji(words[i]) || starts_emoji(words[i - 1]));
    if (!first && !glued) out += ' ';
    first = false;
  };
  auto put = [&](std::size_t i, std::string_view piece) {
    if (is_single_punct(piece)) {
      first = false;
    } else {
      space_before(i);
    }
    out += piece;
  };
  // Punctuation follows the script of the word before it: "ça va?" keeps its "?".
  bool after_latin = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view text = words[i];
    const LatinWordClass word_class = classes[i];
    const bool latin = stays_latin(word_class);
    if (is_single_punct(text)) {  // exactly the tokens the tokenizer marks as punctuation
      put(i, after_latin ? text : arabic_punct(text));
      continue;
    }
    after_latin = latin;
    // Numbers and addresses have no letter or a character no word has: never Darija or foreign.
    if ((word_class == LatinWordClass::kNone || word_class == LatinWordClass::kNotAWord) &&
        kept_as_is(text)) {
      put(i, text);
    } else if (latin) {
      space_before(i);
      append_well_formed(text, out);
    } else if (word_class == LatinWordClass::kDarija) {
      space_before(i);
      // An ASCII word has no symbols glued to it.
      const bool plain = static_cast<unsigned char>(text.front()) < 0x80 &&
                         static_cast<unsigned char>(text.back()) < 0x80;
      const WordParts parts = plain ? WordParts{{}, text, {}} : split_symbols(text);
      append_well_formed(parts.before, out);
      append_darija_spelling(parts.core, spellings[i], knowledge, out);
      append_well_formed(parts.after, out);
    } else {
      // No Latin letter: Arabic script and other text, through the letter rules as they stand. A
      // word with no ASCII character is copied as it stands (Arabic script in a mixed line), and
      // its runs follow the chat rule of normalize_arabic (الله stays whole); words the letter
      // rules spell always collapse: two Latin letters can spell one Arabic letter twice.
      space_before(i);
      CollapseWriter writer(out, has_ascii(text) ? Profile::kReference : Profile::kChat);
      const bool copied = transliterate_word(text, writer);
      writer.finish(/*may_hold_white_space=*/copied);
    }
  }
}

}  // namespace

std::string arabizi_to_arabic(std::string_view text, const Knowledge& knowledge, Profile profile) {
  if (text.empty()) return {};
  // A chat line is lower-cased into a buffer on the stack; only long texts need the heap.
  char small[512];
  std::string large;
  char* lower = small;
  if (text.size() > sizeof small) {
    large.resize(text.size());
    lower = large.data();
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    lower[i] = static_cast<unsigned char>(c - 'A') < 26 ? static_cast<char>(c + 32) : c;
  }
  std::string out;
  out.reserve(text.size() * 2);
  if (profile == Profile::kChat) {
    write_chat_pieces(std::string_view(lower, text.size()), knowledge, out);
    return out;
  }
  PieceWriter pieces(knowledge.arabizi, out);
  tokenize_into(std::string_view(lower, text.size()), profile, pieces);
  return out;
}

}  // namespace lisanet
