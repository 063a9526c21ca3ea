#include "tokenizer/tokenizer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/unicode_props.h"
#include "common/utf8.h"

namespace lisanet {
namespace {

// Only these four split words in the main loop; every other space-like character stays inside.
constexpr bool is_separator(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_letter(char32_t c) { return is_ascii_letter(c) || (c >= 0x00AA && is_alphabetic(c)); }

bool is_alphanumeric(char32_t c) {
  return is_letter(c) || is_ascii_digit(c) || (c >= 0x00B2 && is_numeric(c));
}

// A character that only ever extends the current word: neither a separator nor punctuation. The
// main loop asks this of nearly every character, so ASCII is answered from a table.
constexpr auto make_ascii_plain() {
  std::array<bool, 128> plain{};
  for (char32_t c = 0; c < 128; ++c) plain[c] = !is_separator(c) && !is_punct_char(c);
  return plain;
}
constexpr std::array<bool, 128> kAsciiPlain = make_ascii_plain();

constexpr bool is_plain(char32_t c) { return c < 128 ? kAsciiPlain[c] : !is_punct_char(c); }

// Ends an e-mail local part or a "www." host before its first dot.
bool is_white_space_or_punct(char32_t c) { return is_punct_char(c) || is_white_space(c); }

// What a web address may not end with: sentence punctuation that follows it in chat text.
constexpr std::u32string_view kUrlTail = U"!,.:;?\u060C\u061B\u061F";
constexpr bool is_url_tail(char32_t c) { return kUrlTail.find(c) != std::u32string_view::npos; }

// Characters a phone number may run over after its first character.
constexpr bool is_phone_char(char32_t c) {
  return is_ascii_digit(c) || c == ' ' || c == '(' || c == ')' || c == '-';
}

// The main loop and the scanners, over an array of code points: the text's own bytes when it is
// all ASCII, otherwise its decoded code points (Unit char or char32_t).
template <typename Unit>
class Tokenizer {
 public:
  Tokenizer(std::string_view text, std::basic_string_view<Unit> units, Profile profile,
            TokenSink& sink)
      : text_(text),
        cps_(units),
        profile_(profile),
        sink_(sink),
        next_at_(std::min(units.find(static_cast<Unit>('@')), units.size())) {}

  void run() {
    const std::size_t n = cps_.size();
    while (i_ < n) {
      const char32_t c = cp(i_);
      if (is_plain(c)) {
        // Special tokens start only at a word start, and never on a separator or punctuation.
        if (word_empty()) {
          if (const std::size_t len = special_token_length(); len > 0) {
            const std::size_t start = i_;
            const std::size_t start_byte = byte_;
            advance(len);
            emit(start, start_byte, false);
            continue;
          }
        }
        extend_word();
        // The rest of an ordinary word in one tight loop.
        while (i_ < n && is_plain(cp(i_))) {
          byte_ += utf8_length(i_);
          ++i_;
        }
      } else if (is_separator(c)) {
        flush();
        advance(1);
      } else if ((c == U'.' && joins_decimal()) || (c == U':' && joins_clock_time())) {
        extend_word();
      } else {  // punctuation
        flush();
        const std::size_t start_byte = byte_;
        advance(1);
        emit(i_ - 1, start_byte, true);
      }
    }
    flush();
  }

 private:
  char32_t cp(std::size_t k) const {
    if constexpr (std::is_same_v<Unit, char>) {
      return static_cast<unsigned char>(cps_[k]);
    } else {
      return cps_[k];
    }
  }

  bool word_empty() const { return word_start_ == kNoWord; }

  void advance(std::size_t count) {
    for (const std::size_t end = i_ + count; i_ < end; ++i_) byte_ += utf8_length(i_);
  }

  // Bytes of the unit at k in the UTF-8 text.
  std::size_t utf8_length(std::size_t k) const {
    if constexpr (std::is_same_v<Unit, char>) {
      return 1;
    } else {
      return lisanet::utf8_length(cps_[k]);
    }
  }

  void extend_word() {
    if (word_empty()) {
      word_start_ = i_;
      word_start_byte_ = byte_;
    }
    advance(1);
  }

  // A token from (start, start_byte) up to the current position.
  void emit(std::size_t start, std::size_t start_byte, bool is_punct) {
    sink_.token(std::string_view(text_.data() + start_byte, byte_ - start_byte), start, is_punct);
  }

  void flush() {
    if (word_empty()) return;
    emit(word_start_, word_start_byte_, false);
    word_start_ = kNoWord;
  }

  bool digit_at(std::size_t k) const { return k < cps_.size() && is_number_digit(cp(k)); }

  // "." between two digits: 3.5, ٣.٥ and 1.2.3 stay whole.
  bool joins_decimal() const { return i_ > 0 && digit_at(i_ - 1) && digit_at(i_ + 1); }

  // ":" between two runs of one or two digits that no letter or digit touches: 10:30, 9:05.
  // Each run is looked at for at most three characters, so this costs O(1).
  bool joins_clock_time() const {
    if (i_ == 0 || !digit_at(i_ - 1) || !digit_at(i_ + 1)) return false;
    std::size_t before = i_;
    while (before > 0 && is_number_digit(cp(before - 1)) && i_ - before < 3) --before;
    if (i_ - before > 2) return false;
    if (before > 0 && is_alphanumeric(cp(before - 1))) return false;
    std::size_t after = i_ + 1;
    while (after < cps_.size() && is_number_digit(cp(after)) && after - i_ <= 3) ++after;
    if (after - i_ - 1 > 2) return false;
    return after == cps_.size() || !is_alphanumeric(cp(after));
  }

  // Length in code points of the e-mail address, web address or phone number at i_, 0 for none.
  std::size_t special_token_length() {
    if (std::size_t len = email_length(); len > 0) return len;
    const char32_t c = cp(i_);
    if (c == U'h' && (starts_with("http://") || starts_with("https://"))) return url_extent();
    if (c == U'w') return www_length();
    return c == U'0' || c == U'+' ? phone_length() : 0;
  }

  // The ASCII prefix at i_, compared exactly.
  bool starts_with(std::string_view prefix) const {
    if (cps_.size() - i_ < prefix.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k) {
      if (cp(i_ + k) != static_cast<unsigned char>(prefix[k])) return false;
    }
    return true;
  }

  // local@domain.tld. The local part and the host before the first dot stop at white space and
  // punctuation, which are word starts of their own; so every character is looked at by the
  // scans of at most two word starts and the scanner stays linear however many "@" the text has.
  std::size_t email_length() {
    const std::size_t n = cps_.size();
    // Most text has no "@" for long stretches: the position of the next one, kept by a cursor
    // that only moves forward, turns most word starts away without looking at the word.
    if (next_at_ < i_) next_at_ = std::min(cps_.find(static_cast<Unit>('@'), i_), n);
    if (next_at_ == n) return 0;
    std::size_t at = i_;
    while (at < n && cp(at) != U'@' && !is_white_space_or_punct(cp(at))) ++at;
    if (at == n || cp(at) != U'@' || at == i_ || at + 1 == n) return 0;
    std::size_t dot = at + 1;
    std::size_t at_signs = 1;
    for (; dot < n && cp(dot) != U'.'; ++dot) {
      if (is_white_space_or_punct(cp(dot))) return 0;
      at_signs += cp(dot) == U'@';
    }
    if (dot + 1 >= n || !is_letter(cp(dot + 1))) return 0;
    // The domain: letters and digits, and dots that a letter follows. A trailing dot stays out.
    std::size_t end = dot + 1;
    while (end < n) {
      const char32_t c = cp(end);
      if (c < 0x80) {
        if (is_ascii_letter(c) || is_ascii_digit(c)) {
          ++end;
        } else if (c == U'.' && end + 1 < n && is_letter(cp(end + 1))) {
          end += 2;
        } else {
          break;
        }
      } else if (is_alphanumeric(c)) {
        ++end;
      } else {
        break;
      }
    }
    // The domain holds no "@" and no white space, and the scans before it refused white space:
    // only a second "@" between the first one and the dot can still spoil the address.
    return at_signs == 1 ? end - i_ : 0;
  }

  // Up to the next white space, less the sentence punctuation at its end (never the first
  // character). The address becomes the token, so this scan is never repeated.
  std::size_t url_extent() const {
    std::size_t end = i_;
    while (end < cps_.size() && !is_white_space(cp(end))) ++end;
    while (end > i_ + 1 && is_url_tail(cp(end - 1))) --end;
    return end - i_;
  }

  // "www." and a host with a dot before any white space or punctuation. The dot is looked for
  // first: that scan stops at the next punctuation, while the extent may run for megabytes and
  // is measured only once the address is certain to be taken.
  std::size_t www_length() const {
    const std::size_t n = cps_.size();
    if (!starts_with("www.") || i_ + 4 >= n) return 0;
    std::size_t k = i_ + 4;
    while (k < n && cp(k) != U'.' && !is_white_space_or_punct(cp(k))) ++k;
    if (k == n || cp(k) != U'.') return 0;
    const std::size_t extent = url_extent();
    return extent > 4 ? extent : 0;
  }

  // A Moroccan phone number: "0" or "+" and a digit, then digits, spaces, parentheses and hyphens
  // holding 9 to 13 digits that begin with 05, 06, 07 or 212. A text such as "0 0 0 0 ..." has a
  // word start at every "0" and each would scan to the end of the run. But every "0" inside a run
  // shares the run's end, so the run is measured once (its end, trimmed end and digit count), and
  // a later start only subtracts the digits before it, counted by a cursor that only moves
  // forward: the phone scanner touches every character a bounded number of times.
  std::size_t phone_length() {
    const std::size_t n = cps_.size();
    const char32_t c = cp(i_);
    if (c == U'+') {
      if (!digit_at_ascii(i_ + 1)) return 0;
    } else if (c != U'0') {
      return 0;
    }
    if (c == U'+' || i_ >= run_.end) measure_phone_run();
    for (; run_.cursor < i_; ++run_.cursor)
      run_.digits_before_cursor += is_ascii_digit(cp(run_.cursor));
    const std::size_t digits = run_.digits - run_.digits_before_cursor;
    if (digits < 9 || digits > 13) return 0;
    char32_t first[3] = {};
    std::size_t found = 0;
    for (std::size_t k = i_; k < n && found < 3; ++k) {
      if (is_ascii_digit(cp(k))) first[found++] = cp(k);
    }
    const bool moroccan =
        (first[0] == U'0' && (first[1] == U'5' || first[1] == U'6' || first[1] == U'7')) ||
        (first[0] == U'2' && first[1] == U'1' && first[2] == U'2');
    if (!moroccan) return 0;
    // Nothing but digits, spaces, parentheses and hyphens: the range never holds a letter.
    return std::max(run_.trimmed_end, i_ + 1) - i_;
  }

  bool digit_at_ascii(std::size_t k) const { return k < cps_.size() && is_ascii_digit(cp(k)); }

  void measure_phone_run() {
    const std::size_t n = cps_.size();
    run_.begin = i_;
    run_.end = i_ + 1;
    run_.digits = is_ascii_digit(cp(i_)) ? 1 : 0;
    while (run_.end < n && is_phone_char(cp(run_.end))) {
      run_.digits += is_ascii_digit(cp(run_.end));
      ++run_.end;
    }
    run_.trimmed_end = run_.end;
    while (run_.trimmed_end > run_.begin + 1 &&
           (cp(run_.trimmed_end - 1) == U' ' || cp(run_.trimmed_end - 1) == U'-')) {
      --run_.trimmed_end;
    }
    run_.cursor = i_;
    run_.digits_before_cursor = 0;
  }

  static constexpr std::size_t kNoWord = static_cast<std::size_t>(-1);

  struct PhoneRun {
    std::size_t begin = 0;
    std::size_t end = 0;          // first character after the run
    std::size_t trimmed_end = 0;  // end less trailing spaces and hyphens
    std::size_t digits = 0;       // ASCII digits in [begin, end)
    std::size_t cursor = 0;
    std::size_t digits_before_cursor = 0;  // ASCII digits in [begin, cursor)
  };

  std::string_view text_;
  std::basic_string_view<Unit> cps_;
  [[maybe_unused]] Profile profile_;  // the chat rules are to come
  TokenSink& sink_;
  std::size_t i_ = 0;     // current code point
  std::size_t byte_ = 0;  // its byte position in text_
  std::size_t word_start_ = kNoWord;
  std::size_t word_start_byte_ = 0;
  std::size_t next_at_;  // the first "@" at or after i_ (or n) whenever it is not below i_
  PhoneRun run_;
};

// Eight bytes at a time: Arabizi chat is mostly ASCII, and this runs over every text.
bool is_ascii(std::string_view text) {
  std::uint64_t high = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    high |= word;
  }
  for (; i < text.size(); ++i) high |= static_cast<unsigned char>(text[i]);
  return (high & 0x8080808080808080u) == 0;
}

}  // namespace

void tokenize_into(std::string_view text, Profile profile, TokenSink& sink) {
  if (is_ascii(text)) {  // the bytes are the code points
    Tokenizer<char>(text, text, profile, sink).run();
    return;
  }
  // A chat line decodes into a buffer on the stack; only long texts need the heap.
  const std::size_t n = lead_byte_count(text);
  char32_t small[256];
  std::u32string large;
  char32_t* cps = small;
  if (n > std::size(small)) {
    large.resize(n);
    cps = large.data();
  }
  std::size_t i = 0;
  std::size_t k = 0;
  for (; i < text.size() && k < n; ++k) cps[k] = next_code_point(text, i);
  if (i < text.size()) {
    // Malformed UTF-8 decodes into more units than it has lead bytes (every stray byte is one).
    if (cps == small) large.assign(small, k);
    while (i < text.size()) large.push_back(next_code_point(text, i));
    cps = large.data();
    k = large.size();
  }
  Tokenizer<char32_t>(text, std::u32string_view(cps, k), profile, sink).run();
}

std::vector<Token> tokenize(std::string_view text, Profile profile) {
  struct Collect final : TokenSink {
    std::vector<Token> tokens;
    void token(std::string_view t, std::uint64_t char_offset, bool is_punct) override {
      tokens.push_back(Token{std::string(t), char_offset, is_punct});
    }
  } collect;
  collect.tokens.reserve(text.size() / 6 +
                         1);  // chat text runs at about one token per 5 characters
  tokenize_into(text, profile, collect);
  return std::move(collect.tokens);
}

}  // namespace lisanet
