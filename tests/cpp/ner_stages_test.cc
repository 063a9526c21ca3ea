// Each stage on small routed token lists: the tokens are seeded from their semantic labels (as the
// pipeline does), then only the stage under test runs. See ner_tokens.h for the notation.
#include <gtest/gtest.h>

#include "case_names.h"
#include "ner_tokens.h"

namespace lisanet {
namespace {

using testing::CaseName;
using testing::dump;
using testing::run_one_stage;

struct StageCase {
  const char* tokens;
  const char* entities;
};
void PrintTo(const StageCase& c, std::ostream* os) { *os << '"' << c.tokens << '"'; }

#define STAGE_TABLE(Name, stage, ...)                                              \
  class Name : public ::testing::TestWithParam<StageCase> {};                      \
  TEST_P(Name, Entities) {                                                         \
    EXPECT_EQ(dump(run_one_stage(GetParam().tokens, stage)), GetParam().entities); \
  }                                                                                \
  INSTANTIATE_TEST_SUITE_P(Cases, Name, ::testing::Values(__VA_ARGS__), CaseName())

STAGE_TABLE(TitledPersons, tag_titled_persons, StageCase{"سيدي محمد", "PERSON(سيدي محمد)0.9"},
            StageCase{"سيدي محمد بن عبد الله", "PERSON(سيدي محمد بن عبد الله)0.9"},
            // connectors after the last name are given back
            StageCase{"الأستاذ محمد بن", "PERSON(الأستاذ محمد)0.9"},
            StageCase{"الأستاذ محمد بن#CARDINAL", "PERSON(الأستاذ محمد)0.9"},
            // a title with no name is no entity
            StageCase{"سيدي", ""}, StageCase{"محمد سيدي", ""}, StageCase{"سيدي بن عبد", ""},
            StageCase{"سيدي في الدار", ""}, StageCase{"سيدي ، محمد", ""},
            // a second title stops the first, then opens its own
            StageCase{"سيدي مولاي إدريس", "PERSON(مولاي إدريس)0.9"},
            // at most two names; the third is left to later stages
            StageCase{"سيدي محمد أحمد يوسف", "PERSON(سيدي محمد أحمد)0.9"},
            // the reach is four tokens after the title
            StageCase{"سيدي بن بن بن محمد", "PERSON(سيدي بن بن بن محمد)0.9"},
            StageCase{"سيدي بن بن بن بن محمد", ""},
            // numbers and dates are taken over as names; money stops the name
            StageCase{"الحاج 3#CARDINAL", "PERSON(الحاج 3)0.9"},
            StageCase{"الحاج الثاني#ORDINAL", "PERSON(الحاج الثاني)0.9"},
            StageCase{"الحاج 50#MONEY درهم#MONEY", "MONEY(50 درهم)0.95"},
            StageCase{"بالشيخ=شيخ علي", "PERSON(بالشيخ علي)0.9"},
            StageCase{"سيدي#DATE محمد", "DATE(سيدي)0.95"}, StageCase{"عمي و خالي", ""});

STAGE_TABLE(StreetLocations, tag_street_locations,
            StageCase{"زنقة#ADDRESS 12#CARDINAL", "LOC(زنقة 12)0.85"},
            // a trigger taken back ends empty, also when it carried "ADDRESS"
            StageCase{"زنقة#ADDRESS", ""}, StageCase{"زنقة#ADDRESS في", ""},
            StageCase{"زنقة#ADDRESS 12#ORDINAL", "ORDINAL(12)0.95"},
            StageCase{"زنقة#ADDRESS رقم#ADDRESS 5#CARDINAL", "LOC(رقم 5)0.85"},
            StageCase{"منطقة الصناعية", "LOC(منطقة الصناعية)0.85"},
            StageCase{"شارع محمد الخامس 5#CARDINAL", "LOC(شارع محمد الخامس 5)0.85"},
            StageCase{"شارع محمد الخامس 5#CARDINAL جوج", "LOC(شارع محمد الخامس 5)0.85"},
            StageCase{"شارع الحسن الثاني#ORDINAL", "LOC(شارع الحسن)0.85 | ORDINAL(الثاني)0.95"},
            StageCase{"حي 3.5#DECIMAL", "LOC(حي 3.5)0.85"},
            StageCase{"الحي المحمدي", "LOC(الحي المحمدي)0.85"},
            // a second street word ends the first entity and opens its own
            StageCase{"زنقة 5#CARDINAL عمارة 3#CARDINAL", "LOC(زنقة 5)0.85 | LOC(عمارة 3)0.85"},
            StageCase{"زنقة حي", ""},
            // building words never match through the stem
            StageCase{"برقم=رقم 7#CARDINAL", "CARDINAL(7)0.95"},
            StageCase{"فالزنقة=زنقة الجديدة", "LOC(فالزنقة الجديدة)0.85"},
            StageCase{"شارع#MONEY الجيش", "MONEY(شارع)0.95"});

STAGE_TABLE(Organizations, tag_organizations, StageCase{"وزارة", ""},
            StageCase{"وزارة الصحة", "ORG(وزارة الصحة)0.85"},
            StageCase{"وزارة التربية الوطنية ديال", "ORG(وزارة التربية الوطنية)0.85"},
            StageCase{"البنك الشعبي", "ORG(البنك الشعبي)0.85"},
            // two organization words: the first is taken back
            StageCase{"بنك شركة الاتصالات", "ORG(شركة الاتصالات)0.85"}, StageCase{"وزارة في", ""},
            StageCase{"وزارة 12#CARDINAL", "CARDINAL(12)0.95"},
            StageCase{"شركة 12#CARDINAL", "CARDINAL(12)0.95"},
            StageCase{"شركة الماء 2#CARDINAL", "ORG(شركة الماء)0.85 | CARDINAL(2)0.95"});

STAGE_TABLE(Events, tag_events, StageCase{"عرس", ""}, StageCase{"عرس خويا", "EVENT(عرس خويا)0.85"},
            StageCase{"عيد الفطر السعيد ف", "EVENT(عيد الفطر السعيد)0.85"},
            StageCase{"عرس#DATE خويا", "DATE(عرس)0.95"}, StageCase{"عيد ،", ""});

STAGE_TABLE(Facilities, tag_facilities,
            // a lone facility word that is its own stem is dropped...
            StageCase{"فندق", ""}, StageCase{"المطار", ""}, StageCase{"الدار فندق", ""},
            // ...unless a preposition precedes it or its stem differs
            StageCase{"في فندق", "FACILITY(فندق)0.85"},
            StageCase{"ف الصيدلية", "FACILITY(الصيدلية)0.85"},
            StageCase{"المطار=مطار", "FACILITY(المطار)0.85"},
            StageCase{"مسجد الحسن", "FACILITY(مسجد الحسن)0.85"},
            StageCase{"مسجد الوطني", "FACILITY(مسجد الوطني)0.85"},  // not an institution
            StageCase{"مستشفى ابن سينا", "FACILITY(مستشفى ابن سينا)0.85"},
            StageCase{"كلية العلوم", "FACILITY(كلية العلوم)0.85"},
            // an institution with a qualifier is an organization
            StageCase{"المدرسة الوطنية", "ORG(المدرسة الوطنية)0.85"},
            StageCase{"المستشفى الجامعي ابن", "ORG(المستشفى الجامعي ابن)0.85"},
            StageCase{"الجامعة الخاصة المركزية", "ORG(الجامعة الخاصة المركزية)0.85"},
            StageCase{"المدرسة=مدرسة العمومية", "FACILITY(المدرسة العمومية)0.85"},
            // followers stop at an organization word or a labelled token
            StageCase{"سوق وزارة", ""}, StageCase{"في سوق وزارة", "FACILITY(سوق)0.85"},
            StageCase{"سوق الأحد 12#CARDINAL", "FACILITY(سوق الأحد)0.85 | CARDINAL(12)0.95"},
            StageCase{"حمام#TIME الحومة", "TIME(حمام)0.95"});

STAGE_TABLE(NamedPersons, tag_named_persons, StageCase{"محمد أحمد", "PERSON(محمد أحمد)0.7"},
            // a second name after "و" is a new person
            StageCase{"محمد وأحمد", "PERSON(محمد)0.7 | PERSON(وأحمد)0.7"},
            StageCase{"محمد أحمد يوسف", "PERSON(محمد أحمد)0.7 | PERSON(يوسف)0.7"},
            StageCase{"لمحمد", "PERSON(لمحمد)0.7"}, StageCase{"xyz=محمد", "PERSON(xyz)0.7"},
            StageCase{"3#CARDINAL محمد", "CARDINAL(3)0.95 | PERSON(محمد)0.7"},
            StageCase{"محمد 3#CARDINAL أحمد",
                      "PERSON(محمد)0.7 | CARDINAL(3)0.95 | PERSON(أحمد)0.7"},
            StageCase{"مع صاحبي", ""});

STAGE_TABLE(Places, tag_places, StageCase{"الدار البيضاء", "LOC(الدار البيضاء)0.7"},
            StageCase{"الفقيه بن صالح", "LOC(الفقيه بن صالح)0.7"},
            StageCase{"من الفقيه بن صالح ل فاس", "LOC(الفقيه بن صالح)0.7 | LOC(فاس)0.7"},
            // two places matched one by one stay two entities
            StageCase{"فاس مكناس", "LOC(فاس)0.7 | LOC(مكناس)0.7"},
            StageCase{"بفاس", "LOC(بفاس)0.7"}, StageCase{"للمغرب", "LOC(للمغرب)0.7"},
            StageCase{"xyz=المغرب", "LOC(xyz)0.7"},
            // a window that covers a labelled token is rejected
            StageCase{"الدار#DATE البيضاء", "DATE(الدار)0.95"},
            StageCase{"الدار البيضاء#DATE", "DATE(البيضاء)0.95"},
            // no prefix is stripped in a name of several words
            StageCase{"والدار البيضاء", ""}, StageCase{"الدار الكبيرة", ""});

STAGE_TABLE(Misc, tag_misc, StageCase{"المغربي", "MISC(المغربي)0.8"},
            StageCase{"مسلم", "MISC(مسلم)0.8"}, StageCase{"بالمغربي", "MISC(بالمغربي)0.8"},
            // adjacent terms stay separate entities
            StageCase{"العربية الفرنساوية", "MISC(العربية)0.8 | MISC(الفرنساوية)0.8"},
            StageCase{"مغربي", ""}, StageCase{"المغربي#CARDINAL", "CARDINAL(المغربي)0.95"});

TEST(TitledPersons, AGivenBackFollowerLosesItsSeedToo) {
  // A connector that carried a number label: when no name follows, the title and the connector
  // are both cleared to the empty slot, and the group number is not used up.
  std::vector<WordAnalysis> tokens = testing::routed("سيدي بن#CARDINAL");
  std::vector<LabelSlot> slots(tokens.size());
  std::int32_t counter = 0;
  seed_semantic_labels(tokens, slots, counter);
  tag_titled_persons(Tokens(tokens, shipped_knowledge(), Profile::kReference), slots, counter);
  EXPECT_EQ(counter, 1);
  for (const LabelSlot& slot : slots) {
    EXPECT_FALSE(slot.label.has_value());
    EXPECT_EQ(slot.confidence, 0.0);
    EXPECT_EQ(slot.group, -1);
  }
}

}  // namespace
}  // namespace lisanet
