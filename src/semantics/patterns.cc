#include "semantics/patterns.h"

#include <cstddef>
#include <limits>

#include "common/knowledge.h"
#include "common/unicode_props.h"
#include "common/utf8.h"
#include "tokenizer/tokenizer.h"

namespace lisanet {
namespace {

constexpr std::string_view kArabicPercentSign = "\u066A";
constexpr std::string_view kArabicDecimalSeparator = "\u066B";
constexpr std::string_view kArticle = "ال";
constexpr std::string_view kDecadeEnding = "ينات";  // as in "the nineties", "90ينات"
constexpr std::uint32_t kFirstYear = 1800;
constexpr std::uint32_t kLastYear = 2100;

// Byte length of the digit that starts at byte i (1 for ASCII, 2 for Arabic-Indic, whose UTF-8
// forms are D9 A0 to D9 A9), storing its value; 0 when no digit starts there.
std::size_t digit_at(std::string_view s, std::size_t i, unsigned& value) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b >= '0' && b <= '9') {
    value = b - '0';
    return 1;
  }
  if (b == 0xD9 && i + 1 < s.size()) {
    const auto c = static_cast<unsigned char>(s[i + 1]);
    if (c >= 0xA0 && c <= 0xA9) {
      value = c - 0xA0;
      return 2;
    }
  }
  return 0;
}

// Byte length of the longest run of digits at the start of s.
std::size_t leading_digits(std::string_view s) {
  std::size_t i = 0;
  unsigned value = 0;
  while (i < s.size()) {
    const std::size_t length = digit_at(s, i, value);
    if (length == 0) break;
    i += length;
  }
  return i;
}

bool all_digits(std::string_view s) { return leading_digits(s) == s.size(); }

std::optional<std::uint32_t> parse_count_impl(std::string_view s, bool arabic_indic_digits) {
  std::size_t i = !s.empty() && s[0] == '+' ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  std::uint64_t value = 0;
  while (i < s.size()) {
    unsigned digit = 0;
    const std::size_t length = digit_at(s, i, digit);
    if (length == 0 || (length == 2 && !arabic_indic_digits)) return std::nullopt;
    value = value * 10 + digit;
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    i += length;
  }
  return static_cast<std::uint32_t>(value);
}

// Splits s at its only ":" into hour and minute; false when s has no ":" or more than one.
bool split_at_colon(std::string_view s, std::string_view& hour, std::string_view& minute) {
  const std::size_t colon = s.find(':');
  if (colon == std::string_view::npos || s.find(':', colon + 1) != std::string_view::npos) {
    return false;
  }
  hour = s.substr(0, colon);
  minute = s.substr(colon + 1);
  return true;
}

bool below(std::optional<std::uint32_t> count, std::uint32_t limit) {
  return count && *count < limit;
}

bool is_year(std::string_view digits) {
  const auto year = parse_count_any_digits(digits);
  return year && *year >= kFirstYear && *year <= kLastYear;
}

bool is_four_digits(std::string_view s) {
  return !s.empty() && all_digits(s) && code_point_count(s) == 4;
}

bool is_all_punct(std::string_view t) {
  for (std::size_t i = 0; i < t.size();) {
    if (!is_punct_char(next_code_point(t, i))) return false;
  }
  return true;  // also for the empty text
}

bool is_email(std::string_view t) {
  return t.size() >= 6 && t.find('@') != std::string_view::npos &&
         t.find('.') != std::string_view::npos;
}

bool is_url(std::string_view t) {
  return t.starts_with("http://") || t.starts_with("https://") || t.starts_with("www.");
}

// Moroccan numbers: a leading "+" or "0", 9 to 13 ASCII digits in all (whatever separates
// them), beginning with a mobile or fixed-line prefix or the country code.
bool is_phone(std::string_view t) {
  if (t.empty() || (t[0] != '+' && t[0] != '0')) return false;
  char first[3] = {};
  std::size_t count = 0;
  for (char c : t) {
    if (c < '0' || c > '9') continue;
    if (count < 3) first[count] = c;
    ++count;
  }
  if (count < 9 || count > 13) return false;
  const std::string_view prefix(first, 3);
  return prefix.starts_with("06") || prefix.starts_with("07") || prefix.starts_with("05") ||
         prefix == "212";
}

bool is_percent(std::string_view t) {
  if (t.ends_with('%') || t.ends_with(kArabicPercentSign)) return true;
  for (std::string_view word : semantic_list_words(kPercentWords)) {
    if (t == word) return true;
  }
  return false;
}

// Two four-digit years joined by one "-", such as 1999-2001; only the first is range-checked.
bool is_year_range(std::string_view t) {
  const std::size_t dash = t.find('-');
  if (dash == std::string_view::npos || t.find('-', dash + 1) != std::string_view::npos) {
    return false;
  }
  const std::string_view from = trim_white_space(t.substr(0, dash));
  const std::string_view to = trim_white_space(t.substr(dash + 1));
  return is_four_digits(from) && is_four_digits(to) && is_year(from);
}

// Digits on both sides of exactly one separator, either side possibly empty. The Arabic
// separator, when present, is the only one considered.
bool is_decimal(std::string_view t) {
  std::string_view separator = kArabicDecimalSeparator;
  std::size_t at = t.find(separator);
  if (at == std::string_view::npos) {
    separator = ".";
    at = t.find(separator);
    if (at == std::string_view::npos) return false;
  }
  const std::size_t after = at + separator.size();
  if (t.find(separator, after) != std::string_view::npos) return false;
  return all_digits(t.substr(0, at)) && all_digits(t.substr(after));
}

bool is_year_token(std::string_view t) { return is_four_digits(t) && is_year(t); }

bool is_cardinal(std::string_view t) { return !t.empty() && all_digits(t); }

bool is_clock_time(std::string_view t) {
  std::string_view hour, minute;
  return split_at_colon(t, hour, minute) && below(parse_count_any_digits(hour), 24) &&
         below(parse_count_any_digits(minute), 60);
}

bool is_decade(std::string_view t) {
  if (code_point_count(t) < 4) return false;
  if (t.starts_with(kArticle) && t.ends_with(kDecadeEnding)) return true;
  const std::string_view w = t.starts_with(kArticle) ? t.substr(kArticle.size()) : t;
  const std::size_t digits = leading_digits(w);
  return digits > 0 && w.substr(digits).starts_with(kDecadeEnding);
}

// A clock time whose minutes are followed by some mark, such as 9:15ص or 20:30h.
bool is_marked_clock_time(std::string_view t) {
  std::string_view hour, minute;
  if (!split_at_colon(t, hour, minute)) return false;
  if (!all_digits(hour) || !below(parse_count_any_digits(hour), 24)) return false;
  const std::size_t digits = leading_digits(minute);
  return below(parse_count_any_digits(minute.substr(0, digits)), 60) && digits < minute.size();
}

// An hour with a day period joined after it, such as 8دالليل. Every suffixed day-period word
// begins with "د", which is not a digit, so the word can only start where the leading digits
// end: one look-up of that rest decides.
bool is_hour_with_day_period(std::string_view t) {
  const std::size_t digits = leading_digits(t);
  return digits > 0 && digits < t.size() &&
         (semantic_words().bits_of(t.substr(digits)) & kSuffixedDayPeriodWords) != 0;
}

}  // namespace

std::optional<std::uint32_t> parse_count(std::string_view text) {
  return parse_count_impl(text, false);
}

std::optional<std::uint32_t> parse_count_any_digits(std::string_view text) {
  return parse_count_impl(text, true);
}

bool is_time_fraction_word(std::string_view text) {
  return (semantic_words().bits_of(text) & kTimeFractionWords) != 0;
}

Label pattern_label(std::string_view t) {
  if (is_all_punct(t)) return kLabelPunct;
  // A web address may hold an "@" and dots (https://www.instagram.com/@hespress): its scheme
  // or "www." decides before the e-mail shape does.
  if (is_url(t)) return kLabelUrl;
  if (is_email(t)) return kLabelEmail;
  if (is_phone(t)) return kLabelPhone;
  if (is_percent(t)) return kLabelPercent;
  if (is_year_range(t)) return kLabelDate;
  if (is_decimal(t)) return kLabelDecimal;
  if (is_year_token(t)) return kLabelDate;
  if (is_cardinal(t)) return kLabelCardinal;
  if (is_clock_time(t)) return kLabelTime;
  if (is_decade(t)) return kLabelDate;
  if (is_marked_clock_time(t)) return kLabelTime;
  if (is_hour_with_day_period(t)) return kLabelTime;
  return std::nullopt;
}

}  // namespace lisanet
