// Arabizi transliteration: Darija written in Latin letters and digits (3la, wach, 7ta) turned into
// Arabic script, word by word, through a dictionary of common forms and then letter rules.
#pragma once

#include <string>
#include <string_view>

#include "common/knowledge.h"
#include "common/profile.h"

namespace lisanet {

// Lower-cases ASCII letters, tokenizes, and turns each token into a piece: "," ";" "?" become
// "،" "؛" "؟", other punctuation stays; a dictionary word gets its spelling; web and e-mail
// addresses, numbers of ASCII digits and decimals such as 3.5 stay; any other word goes through
// the letter rules (doubled consonants with a shadda, digraphs such as kh, ch, ou, single letters,
// x as كس, 2 as ء; characters without a rule are copied) and collapse_and_trim. Pieces are joined
// by single spaces, punctuation attached to the piece before it. The empty text gives the empty
// text; the output never holds an ASCII upper-case letter. Linear in the length of the text.
// The dictionary is knowledge.arabizi; the text is tokenized by the profile's rules.
std::string arabizi_to_arabic(std::string_view text, const Knowledge& knowledge, Profile profile);

}  // namespace lisanet
