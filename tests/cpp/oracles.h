// Plain, slow definitions of what the library computes in one pass or through tables. Tests hold
// the fast paths against them; the library itself never needs them.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "ner_mod/triggers.h"
#include "script/normalize_arabic.h"

namespace lisanet {

// A copy of text with every Arabic-Indic digit (U+0660..U+0669) replaced by the ASCII digit of
// the same value.
inline std::string to_ascii_digits(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (lead == 0xD9 && next >= 0xA0 && next <= 0xA9) {
      out.push_back(static_cast<char>('0' + (next - 0xA0)));
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The text with a final U+0629 (ة) replaced by U+0647 (ه); otherwise an unchanged copy.
inline std::string replace_final_ta_marbuta(std::string_view text) {
  std::string out(text);
  if (text.ends_with("\u0629")) out.replace(out.size() - 2, 2, "\u0647");
  return out;
}

// collapse_and_trim over a decoded text.
inline std::string collapse_and_trim(std::u32string_view code_points) {
  std::string out;
  CollapseWriter writer(out);
  for (char32_t c : code_points) writer.push(c);
  writer.finish();
  return out;
}

// The word is one of the list's entries, byte for byte.
inline bool in_list(std::string_view word, TriggerList list) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// The word is an entry, "ال" or "و" + an entry, or an entry without its article.
inline bool tolerant_match(std::string_view word, TriggerList list) {
  constexpr std::string_view kArticle = "\u0627\u0644";
  constexpr std::string_view kAnd = "\u0648";
  for (std::string_view entry : list) {
    if (word == entry || (word.starts_with(kArticle) && word.substr(kArticle.size()) == entry) ||
        (word.starts_with(kAnd) && word.substr(kAnd.size()) == entry) ||
        (entry.starts_with(kArticle) && entry.substr(kArticle.size()) == word)) {
      return true;
    }
  }
  return false;
}

}  // namespace lisanet
