// Arabic normalization: one spelling for the alef forms and the yeh, no marks or tatweel, repeated
// letters written for emphasis collapsed to one, runs of spaces collapsed, white space trimmed.
#pragma once

#include <string>
#include <string_view>

#include "script/script.h"

namespace lisanet {

// A character of which a run collapses to one: any Arabic-script code point (punctuation,
// Extended Arabic-Indic digits and presentation forms included) except the marks U+064B..U+065F,
// the tatweel U+0640, the superscript alef U+0670 and the Arabic-Indic digits U+0660..U+0669.
constexpr bool is_collapsible(char32_t c) {
  return is_arabic_script_char(c) && !(c >= 0x064B && c <= 0x065F) && c != 0x0640 && c != 0x0670 &&
         !(c >= 0x0660 && c <= 0x0669);
}

// Maps آ أ إ to ا and ی (U+06CC) to ي; removes the tatweel, the marks U+064B..U+065F and the
// superscript alef; then collapse_and_trim. Nothing else changes (ة ى ؤ ئ ء, Maghrebi letters,
// digits, Latin text and all white space stay). The empty text gives the empty text.
std::string normalize_arabic(std::string_view text);

// Collapses every run of one collapsible character to a single one and every run of U+0020 to a
// single space (tabs, line feeds and other white space are kept as they stand), then trims
// Unicode White_Space from both ends. Letters doubled in ordinary spelling collapse too (الله
// gives اله): this looks at characters, not at words.
std::string collapse_and_trim(std::u32string_view code_points);

// The same, appended to out (which is not looked at: the trim applies to this text alone).
void append_collapsed_and_trimmed(std::u32string_view code_points, std::string& out);

}  // namespace lisanet
