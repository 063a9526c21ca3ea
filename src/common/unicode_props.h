// Unicode character properties, from the generated table in unicode_props_data.inc.
#pragma once

#include <string_view>

namespace lisanet {

// White_Space: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029,
// U+202F, U+205F, U+3000.
bool is_white_space(char32_t c);

// The Alphabetic property (letters, and marks such as the Arabic harakat that are alphabetic).
bool is_alphabetic(char32_t c);

// General category Nd, Nl or No.
bool is_numeric(char32_t c);

// Extended_Pictographic (emoji-data.txt): emoji and the other pictographs, assigned or reserved
// for them (U+00A9, U+00AE, U+203C and up; nothing else below U+2000).
bool is_extended_pictographic(char32_t c);

// Emoji_Component (emoji-data.txt): what builds an emoji sequence: the keycap bases # * 0-9, the
// zero width joiner, U+20E3, U+FE0F, the regional indicators, the skin tones, the hair components
// and the tags.
bool is_emoji_component(char32_t c);

// s without its leading and trailing White_Space characters. Any bytes: a stray continuation byte
// is never read as part of a space.
std::string_view trim_white_space(std::string_view s);

}  // namespace lisanet
