// The master lexicon: Arabic-script headword -> ordered readings. The table type lives with the
// rest of the knowledge (common/knowledge.h); this is the shipped one.
#pragma once

#include "common/knowledge.h"

namespace lisanet {

// The lexicon compiled from data/master.json into this build. Constant data: never fails, always
// the same object.
inline const MasterLexicon& master_lexicon() { return shipped_knowledge().lexicon; }

}  // namespace lisanet
