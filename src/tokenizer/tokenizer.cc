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

// The chat profile's web addresses also end before a quote or an angle bracket: chat and comment
// text carries them inside HTML (href="http://x.ma">18:40</a>) and between typographic quotes
// (“www.site.ma”), and none of these belongs to an address as people paste it.
constexpr std::u32string_view kChatUrlEnd = U"\"'<>\u2018\u2019\u201C\u201D";
constexpr bool ends_chat_url(char32_t c) {
  return kChatUrlEnd.find(c) != std::u32string_view::npos;
}

// What joins pictographs into one emoji and never starts one: the zero width joiner, the two
// variation selectors, the enclosing keycap and the tag characters (subdivision flags).
constexpr bool is_emoji_joiner(char32_t c) {
  return c == 0x200D || c == 0xFE0E || c == 0xFE0F || c == 0x20E3 || (c >= 0xE0020 && c <= 0xE007F);
}

// The bases of a keycap emoji (1️⃣, #️⃣): a digit, "#" or "*" followed by U+20E3.
constexpr bool is_keycap_base(char32_t c) { return is_ascii_digit(c) || c == '#' || c == '*'; }

// Characters a phone number may run over after its first character.
constexpr bool is_phone_char(char32_t c) {
  return is_ascii_digit(c) || c == ' ' || c == '(' || c == ')' || c == '-';
}

// The main loop and the scanners, over an array of code points: the text's own bytes when it is
// all ASCII, otherwise its decoded code points (Unit char or char32_t).
//
// The chat profile changes four things. A run of emoji is a token of its own, cut from the words
// it touches (zuin😂 is zuin and 😂): one token for the whole run, which keeps every sequence whole
// (ZWJ sequences, skin tones, variation selectors, keycaps, flags) without parsing them and gives a
// line of laughing faces one token rather than ten. A web address may begin inside a word after a
// character that is no letter or digit (href=http://x.ma), and it ends before a quote, an angle
// bracket or an emoji. An e-mail address keeps the dots and hyphens of its local part
// (ahmed.benali@gmail.com) and of its domain (x@my-site.ma). Everything else is the reference's.
template <typename Unit>
class Tokenizer {
 public:
  Tokenizer(std::string_view text, std::basic_string_view<Unit> units, Profile profile,
            TokenSink& sink)
      : text_(text),
        cps_(units),
        chat_(profile == Profile::kChat),
        sink_(sink),
        next_at_(std::min(units.find(static_cast<Unit>('@')), units.size())) {}

  void run() {
    const std::size_t n = cps_.size();
    while (i_ < n) {
      const char32_t c = cp(i_);
      if (is_plain(c)) {
        if (chat_) {
          if (const std::size_t len = emoji_run_length(i_); len > 0) {
            flush();
            emit_next(len);
            continue;
          }
          if (!word_empty()) {
            if (const std::size_t len = url_length_in_word(i_); len > 0) {
              flush();
              emit_next(len);
              continue;
            }
          }
        }
        // Special tokens start only at a word start, and never on a separator or punctuation.
        if (word_empty()) {
          if (const std::size_t len = special_token_length(); len > 0) {
            emit_next(len);
            continue;
          }
        }
        extend_word();
        // The rest of an ordinary word in one tight loop.
        if (chat_) {
          while (i_ < n && is_plain(cp(i_)) && !breaks_chat_word(i_)) {
            byte_ += utf8_length(i_);
            ++i_;
          }
        } else {
          while (i_ < n && is_plain(cp(i_))) {
            byte_ += utf8_length(i_);
            ++i_;
          }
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

  // The next len units as one token that is no punctuation.
  void emit_next(std::size_t len) {
    const std::size_t start = i_;
    const std::size_t start_byte = byte_;
    advance(len);
    emit(start, start_byte, false);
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
    if (std::size_t len = chat_ ? chat_email_length() : email_length(); len > 0) return len;
    const char32_t c = cp(i_);
    if (c == U'h' && (starts_with(i_, "http://") || starts_with(i_, "https://"))) {
      return url_extent(i_);
    }
    if (c == U'w') return www_length(i_);
    return c == U'0' || c == U'+' ? phone_length() : 0;
  }

  // The ASCII prefix at k, compared exactly.
  bool starts_with(std::size_t k, std::string_view prefix) const {
    if (cps_.size() - k < prefix.size()) return false;
    for (std::size_t j = 0; j < prefix.size(); ++j) {
      if (cp(k + j) != static_cast<unsigned char>(prefix[j])) return false;
    }
    return true;
  }

  // Chat: the units of the emoji unit at k, 0 when none starts there: a pictograph, a regional
  // indicator, a skin tone or a hair component, or a keycap (a base, U+FE0F perhaps, U+20E3);
  // after the first unit of a run, a joiner too.
  std::size_t emoji_unit(std::size_t k, bool first) const {
    const char32_t c = cp(k);
    if (c < 0x80) {
      if (!is_keycap_base(c) || k + 1 >= cps_.size()) return 0;
      if (cp(k + 1) == 0x20E3) return 2;
      return cp(k + 1) == 0xFE0F && k + 2 < cps_.size() && cp(k + 2) == 0x20E3 ? 3 : 0;
    }
    if (is_emoji_joiner(c)) return first ? 0 : 1;
    return is_extended_pictographic(c) || is_emoji_component(c) ? 1 : 0;
  }

  // Chat: the units of the run of emoji that starts at k (0 for none).
  std::size_t emoji_run_length(std::size_t k) const {
    if constexpr (std::is_same_v<Unit, char>) {
      return 0;  // every emoji has a unit beyond ASCII
    } else {
      std::size_t end = k;
      while (end < cps_.size()) {
        const std::size_t unit = emoji_unit(end, end == k);
        if (unit == 0) break;
        end += unit;
      }
      return end - k;
    }
  }

  // Chat: where a word stops before its end: at an emoji, or where a web address begins.
  bool breaks_chat_word(std::size_t k) {
    if constexpr (!std::is_same_v<Unit, char>) {
      if (emoji_unit(k, true) > 0) return true;
    }
    return url_length_in_word(k) > 0;
  }

  // Chat: the length of the web address that begins at k inside a word: after a character that is
  // no letter or digit (href=http://x.ma, “www.site.ma”). The last answer is kept: the word's
  // loop asks first, then the main loop at the same place.
  std::size_t url_length_in_word(std::size_t k) {
    const char32_t c = cp(k);
    if ((c != U'h' && c != U'w') || k == 0 || is_alphanumeric(cp(k - 1))) return 0;
    if (k != url_in_word_.at) {
      url_in_word_.at = k;
      url_in_word_.length = (starts_with(k, "http://") || starts_with(k, "https://"))
                                ? url_extent(k)
                                : (c == U'w' ? www_length(k) : 0);
    }
    return url_in_word_.length;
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

  // From start up to the next white space, less the sentence punctuation at its end (never the
  // first character); in chat, up to a quote, an angle bracket or an emoji too. The address
  // becomes the token, so this scan is not repeated.
  std::size_t url_extent(std::size_t start) const {
    std::size_t end = start;
    if (chat_) {
      while (end < cps_.size() && !is_white_space(cp(end)) && !ends_chat_url(cp(end)) &&
             emoji_unit(end, true) == 0) {
        ++end;
      }
    } else {
      while (end < cps_.size() && !is_white_space(cp(end))) ++end;
    }
    while (end > start + 1 && is_url_tail(cp(end - 1))) --end;
    return end - start;
  }

  // "www." and a host with a dot before any white space or punctuation. The dot is looked for
  // first: that scan stops at the next punctuation, while the extent may run for megabytes and
  // is measured only once the address is certain to be taken.
  std::size_t www_length(std::size_t start) const {
    const std::size_t n = cps_.size();
    if (!starts_with(start, "www.") || start + 4 >= n) return 0;
    std::size_t k = start + 4;
    while (k < n && cp(k) != U'.' && !is_white_space_or_punct(cp(k))) ++k;
    if (k == n || cp(k) != U'.') return 0;
    const std::size_t extent = url_extent(start);
    return extent > 4 ? extent : 0;
  }

  // Chat: local@domain.tld, where the local part may hold dots (never two in a row, never one
  // before the "@") and hyphens, and the domain is labels of letters, digits and hyphens joined by
  // dots, the last one starting with a letter. Every word start of a run of local-part characters
  // shares the run's end, its "@" and its domain, so the run is measured once (as the phone
  // scanner measures its runs) and each start only checks its own stretch up to the "@": the
  // scanner stays linear whatever dots a text has.
  std::size_t chat_email_length() {
    const std::size_t n = cps_.size();
    if (next_at_ < i_) next_at_ = std::min(cps_.find(static_cast<Unit>('@'), i_), n);
    if (next_at_ == n) return 0;
    if (i_ >= local_.end) measure_local_run();
    if (local_.domain_end == 0 || (local_.double_dot != kNoWord && local_.double_dot >= i_)) {
      return 0;
    }
    return local_.domain_end - i_;
  }

  bool is_local_part_char(std::size_t k) const {
    const char32_t c = cp(k);
    if (c == U'.' || c == U'-') return true;
    return c != U'@' && !is_white_space_or_punct(c) && emoji_unit(k, true) == 0;
  }

  void measure_local_run() {
    const std::size_t n = cps_.size();
    local_ = LocalRun{};
    std::size_t end = i_;
    for (; end < n && is_local_part_char(end); ++end) {
      if (cp(end) == U'.' && end > i_ && cp(end - 1) == U'.') local_.double_dot = end - 1;
    }
    local_.end = std::max(end, i_ + 1);
    if (end == n || cp(end) != U'@' || end == i_ || cp(end - 1) == U'.') return;
    local_.domain_end = chat_domain_end(end + 1);
  }

  // The end of the domain that starts at k, 0 when there is none: a label, then dots each
  // followed by a letter; a hyphen inside a label stands between two letters or digits.
  std::size_t chat_domain_end(std::size_t k) const {
    const std::size_t n = cps_.size();
    const auto alnum_at = [&](std::size_t j) { return j < n && is_alphanumeric(cp(j)); };
    const auto letter_at = [&](std::size_t j) { return j < n && is_letter(cp(j)); };
    const auto continues = [&](std::size_t j, bool dots) {
      if (alnum_at(j)) return true;
      if (j >= n) return false;
      if (cp(j) == U'-') return j > k && alnum_at(j + 1);
      return dots && cp(j) == U'.' && letter_at(j + 1);
    };
    std::size_t end = k;
    while (continues(end, /*dots=*/false)) ++end;
    if (end == k || end >= n || cp(end) != U'.' || !letter_at(end + 1)) return 0;
    ++end;
    while (continues(end, /*dots=*/true)) ++end;
    return end;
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

  // Chat: the run of local-part characters that the current word start belongs to.
  struct LocalRun {
    std::size_t end = 0;               // the first unit after the run
    std::size_t double_dot = kNoWord;  // the last ".." of the run, or kNoWord
    std::size_t domain_end = 0;        // the end of the domain after its "@", 0 when no address
  };

  struct UrlInWord {
    std::size_t at = kNoWord;  // where the last answer was asked
    std::size_t length = 0;
  };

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
  const bool chat_;  // the chat profile's rules
  TokenSink& sink_;
  std::size_t i_ = 0;     // current code point
  std::size_t byte_ = 0;  // its byte position in text_
  std::size_t word_start_ = kNoWord;
  std::size_t word_start_byte_ = 0;
  std::size_t next_at_;  // the first "@" at or after i_ (or n) whenever it is not below i_
  PhoneRun run_;
  LocalRun local_;
  UrlInWord url_in_word_;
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
