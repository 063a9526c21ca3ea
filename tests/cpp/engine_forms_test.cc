// The output forms of one result, from hand-made records whose Python form is known: the JSON of
// each result kind (as orjson writes the module's value), the readable line, and table rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/readable.h"
#include "engine/result_json.h"
#include "engine/tables.h"
#include "engine/task.h"

namespace lisanet::engine {
namespace {

// Two readings, the second with no Latin spelling. The readable lookup prints them as
// "fr=automobile (…), darija (…)", so `=` appears only where a Latin word exists.
const std::vector<Entry> kReadings{{"fr", "automobile", 60.0, "transportation_vehicles"},
                                   {"darija", std::nullopt, 40.0, "common_descriptions"}};
// An empty Latin string reads as absent in the readable form: "fr (misc)", with no "=".
const std::vector<Entry> kEmptyLatin{{"fr", "", 100.0, "misc"}};

// Leaves stem, semantic and confidence at their defaults, which the unknown-word JSON shows as
// null, null and 0.0.
WordAnalysis word(std::string token, std::uint64_t index, std::uint64_t offset,
                  const std::vector<Entry>* entries = nullptr) {
  WordAnalysis w;
  w.token = std::move(token);
  w.index = index;
  w.char_offset = offset;
  if (entries != nullptr) w.entries = *entries;
  return w;
}

WordAnalysis car() {
  WordAnalysis w = word("بالطوموبيل", 1, 5, &kReadings);
  w.stem = StemInfo{"طوموبيل", "بال", std::nullopt, false};
  w.confidence = 0.85;
  return w;
}

// The PERSON entity covers tokens 4 and 5, and the TIME entity covers token 7. Each of the eight
// tokens carries the tag of the entity that covers it, and tokens outside both entities stay
// untagged.
NerOutput two_entities() {
  NerOutput out;
  out.entities.push_back({"الحاج محمد", kEntityPerson, {4, 5}, 20, 30, 0.9});
  out.entities.push_back({"15:30", kLabelTime, {7}, 35, 40, 0.95});
  for (std::uint64_t i = 0; i < 8; ++i) {
    std::optional<std::string_view> tag;
    if (i == 4 || i == 5) tag = kEntityPerson;
    if (i == 7) tag = kLabelTime;
    out.tokens.push_back({"t" + std::to_string(i), tag, i});
  }
  return out;
}

// The spans are built by hand and their offsets count code points: "كنت ف" is 5, and "الطوموبيل"
// runs from 6 to 15. The stats are set directly, not computed from the tokens.
CodeSwitchResult mixed_languages() {
  CodeSwitchResult r;
  r.tokens = {{"كنت", 0, "darija", std::nullopt, 1.0},
              {"ف", 1, "darija", std::nullopt, 1.0},
              {"الطوموبيل", 2, "fr", "automobile", 0.85},
              {"؟", 3, "punct", std::nullopt, 1.0}};
  r.spans = {{"كنت ف", "darija", 0, 5}, {"الطوموبيل", "fr", 6, 15}, {"؟", "punct", 15, 16}};
  r.stats.darija = 50.0;
  r.stats.fr = 25.0;
  r.stats.punct = 25.0;
  return r;
}

// Keys follow a fixed order. Every float keeps a decimal point, so the prob of 60 prints as 60.0,
// and an absent Latin word or stripped suffix prints as null.
TEST(ResultJson, WordAnalysisWithReadingsAndStem) {
  OutBuffer out;
  json::append_word_analysis(out, car());
  EXPECT_EQ(out.view(),
            R"({"token":"بالطوموبيل","index":1,"char_offset":5,"entries":[)"
            R"({"lang":"fr","latin_word":"automobile","prob":60.0,)"
            R"("category":"transportation_vehicles"},)"
            R"({"lang":"darija","latin_word":null,"prob":40.0,"category":"common_descriptions"}],)"
            R"("stem":{"matched_stem":"طوموبيل","stripped_prefix":"بال","stripped_suffix":null,)"
            R"("normalized":false},"semantic":null,"confidence":0.85})");
}

// A word with no entries prints an empty entries list and a null stem, while a semantic label
// still prints.
TEST(ResultJson, UnknownWordHasEmptyEntriesAndNulls) {
  OutBuffer out;
  WordAnalysis w = word("zzz", 0, 0);
  w.semantic = kLabelCardinal;
  json::append_word_analysis(out, w);
  EXPECT_EQ(out.view(), R"({"token":"zzz","index":0,"char_offset":0,"entries":[],"stem":null,)"
                        R"("semantic":"CARDINAL","confidence":0.0})");
}

// Without the flag, `append_ner` includes the token list. An empty `NerOutput` prints both lists
// empty.
TEST(ResultJson, EntitiesWithAndWithoutTokens) {
  const NerOutput ner = two_entities();
  OutBuffer out;
  json::append_ner(out, ner, /*with_tokens=*/false);
  EXPECT_EQ(out.view(),
            R"({"entities":[{"text":"الحاج محمد","entity_type":"PERSON","start":20,"end":30,)"
            R"("token_indices":[4,5],"confidence":0.9},{"text":"15:30","entity_type":"TIME",)"
            R"("start":35,"end":40,"token_indices":[7],"confidence":0.95}]})");
  out.clear();
  json::append_ner(out, NerOutput{});
  EXPECT_EQ(out.view(), R"({"entities":[],"tokens":[]})");
  out.clear();
  json::append_ner(out, ner);
  EXPECT_NE(out.view().find(R"("tokens":[{"token":"t0","index":0,"ner_tag":null},)"),
            std::string::npos);
  EXPECT_NE(out.view().find(R"({"token":"t7","index":7,"ner_tag":"TIME"}]})"), std::string::npos);
}

// All eight stats keys print, zero ones as 0.0.
TEST(ResultJson, CodeSwitch) {
  OutBuffer out;
  json::append_codeswitch(out, mixed_languages());
  EXPECT_EQ(out.view(),
            R"({"spans":[{"text":"كنت ف","lang":"darija","start":0,"end":5},)"
            R"({"text":"الطوموبيل","lang":"fr","start":6,"end":15},)"
            R"({"text":"؟","lang":"punct","start":15,"end":16}],"tokens":[)"
            R"({"token":"كنت","index":0,"lang":"darija","latin":null,"confidence":1.0},)"
            R"({"token":"ف","index":1,"lang":"darija","latin":null,"confidence":1.0},)"
            R"({"token":"الطوموبيل","index":2,"lang":"fr","latin":"automobile","confidence":0.85},)"
            R"({"token":"؟","index":3,"lang":"punct","latin":null,"confidence":1.0}],)"
            R"("stats":{"darija":50.0,"fr":25.0,"en":0.0,"es":0.0,"num":0.0,"punct":25.0,)"
            R"("other":0.0,"unknown":0.0}})");
}

// The original text is JSON-escaped, so its newline prints as "\n". In the token list, "?" follows
// the four letters of "wach" and so sits at char offset 4.
TEST(ResultJson, NormalizationAndTokens) {
  OutBuffer out;
  json::append_normalization(out, "wach\n",
                             {"واش", Script::kLatin, NormalizeMethod::kArabiziToArabic});
  EXPECT_EQ(out.view(), R"({"original":"wach\n","normalized":"واش","script":"latin",)"
                        R"("method":"arabizi_to_arabic"})");
  out.clear();
  json::append_tokens(out, "wach?", Profile::kReference);
  EXPECT_EQ(out.view(), R"([{"text":"wach","is_punct":false,"char_offset":0},)"
                        R"({"text":"?","is_punct":true,"char_offset":4}])");
}

// In the output, "bogus" is dropped and the repeated "lang" appears once, at its first position.
// "lang" and "latin" come from the first entry, and a word with no entries gets null for both.
TEST(ResultJson, AnalyzeRequestedFieldsInTheCallersOrder) {
  Task task;
  task.function = Function::kAnalyze;
  const std::vector<std::string> names{"lang", "bogus", "token", "lang", "stem", "latin"};
  task.fields = analyze_fields(names);
  Outcome outcome;
  outcome.words = {car(), word("?", 2, 15)};
  OutBuffer out;
  append_result(out, task, "", outcome);
  EXPECT_EQ(out.view(),
            R"([{"lang":"fr","token":"بالطوموبيل","stem":{"matched_stem":"طوموبيل",)"
            R"("stripped_prefix":"بال","stripped_suffix":null,"normalized":false},)"
            R"("latin":"automobile"},{"lang":null,"token":"?","stem":null,"latin":null}])");
  // Compact mode always writes token, index and lang, whatever fields were asked for.
  task.mode = AnalyzeMode::kCompact;  // compact ignores the fields
  out.clear();
  append_result(out, task, "", outcome);
  EXPECT_EQ(out.view(), R"([{"token":"بالطوموبيل","index":1,"lang":"fr"},)"
                        R"({"token":"?","index":2,"lang":null}])");
}

// Mode names match exactly and are case-sensitive, and any other name falls back to full. An
// unknown function name gives nullopt.
TEST(AnalyzeOptions, ModesAndFieldNames) {
  EXPECT_EQ(analyze_mode("compact"), AnalyzeMode::kCompact);
  EXPECT_EQ(analyze_mode("ner"), AnalyzeMode::kNer);
  EXPECT_EQ(analyze_mode("codeswitch"), AnalyzeMode::kCodeswitch);
  EXPECT_EQ(analyze_mode("full"), AnalyzeMode::kFull);
  EXPECT_EQ(analyze_mode("Compact"), AnalyzeMode::kFull);  // as analyze itself reads it
  EXPECT_EQ(function_named("run_ner"), Function::kRunNer);
  EXPECT_EQ(function_named("ner"), std::nullopt);
}

// Readable lines.

struct ReadableCase {
  const char* name;
  Task task;
  Outcome outcome;
  std::string line;
};

class Readable : public ::testing::TestWithParam<ReadableCase> {};

// The ">" prefix checks that `append_readable` appends to the buffer rather than overwriting it.
TEST_P(Readable, Line) {
  OutBuffer out;
  out += ">";
  append_readable(out, GetParam().task, GetParam().outcome);
  EXPECT_EQ(out.view(), ">" + GetParam().line);
}

Task task_of(Function f, AnalyzeMode mode = AnalyzeMode::kFull,
             std::vector<std::string> fields = {}) {
  Task t;
  t.function = f;
  t.mode = mode;
  // An empty list keeps the task's default fields instead of selecting none.
  if (!fields.empty()) t.fields = analyze_fields(fields);
  return t;
}

Outcome with_word(WordAnalysis w) {
  Outcome o;
  o.word = std::move(w);
  return o;
}

Outcome with_words(std::vector<WordAnalysis> words) {
  Outcome o;
  o.words = std::move(words);
  return o;
}

Outcome with_text(std::string text) {
  Outcome o;
  o.text = std::move(text);
  return o;
}

WordAnalysis confident(WordAnalysis w, double c) {
  w.confidence = c;
  return w;
}

// Lookup prints its readings, then "via" and the matched stem, or "(unknown)" when there are no
// entries. Each "\n" and each "\r" becomes one space, so "\r\n" gives two spaces. Analyze words
// are separated by two spaces, with "-" standing for an absent value.
INSTANTIATE_TEST_SUITE_P(
    Results, Readable,
    ::testing::Values(
        ReadableCase{"LookupReadingsAndStem", task_of(Function::kLookup), with_word(car()),
                     "fr=automobile (transportation_vehicles), darija (common_descriptions) via "
                     "طوموبيل"},
        ReadableCase{"LookupEmptyLatinReadsAsAbsent", task_of(Function::kLookup),
                     with_word(word("x", 0, 0, &kEmptyLatin)), "fr (misc)"},
        ReadableCase{"LookupUnknown", task_of(Function::kLookup), with_word(word("zz", 0, 0)),
                     "(unknown)"},
        ReadableCase{"NewlinesBecomeSpaces", task_of(Function::kArabiziToArabic),
                     with_text("a\nb\r\nc"), "a b  c"},
        ReadableCase{"AnalyzeFull", task_of(Function::kAnalyze),
                     with_words({car(), word("?", 2, 15)}), "بالطوموبيل/fr/-  ?/-/-"},
        // Asking for exactly the full record's keys, in any order, reads as the full record.
        ReadableCase{
            "AnalyzeFieldsOfTheFullRecord",
            task_of(Function::kAnalyze, AnalyzeMode::kFull,
                    {"confidence", "semantic", "stem", "entries", "char_offset", "index", "token"}),
            with_words({car()}), "بالطوموبيل/fr/-"},
        ReadableCase{"AnalyzeFieldsAsPythonShowsThem",
                     task_of(Function::kAnalyze, AnalyzeMode::kFull,
                             {"index", "token", "char_offset", "confidence", "stem", "latin"}),
                     with_words({confident(car(), 1e-5), word("?", 2, 15)}),
                     "بالطوموبيل/5/1e-05/{\"matched_stem\":\"طوموبيل\",\"stripped_prefix\":"
                     "\"بال\",\"stripped_suffix\":null,\"normalized\":false}/automobile  "
                     "?/15/0.0/-/-"},
        ReadableCase{"AnalyzeCompact", task_of(Function::kAnalyze, AnalyzeMode::kCompact),
                     with_words({car(), word("?", 2, 15)}), "بالطوموبيل/fr  ?/-"}),
    [](const auto& info) { return std::string(info.param.name); });

// Entities print as "[LABEL: text]" and codeswitch spans as "[lang] text", each separated by two
// spaces. With no entities the line is "(no entities)".
TEST(Readable, EntitiesAndSpans) {
  Outcome o;
  o.ner = two_entities();
  o.codeswitch = mixed_languages();
  OutBuffer out;
  append_readable(out, task_of(Function::kRunNer), o);
  EXPECT_EQ(out.view(), "[PERSON: الحاج محمد]  [TIME: 15:30]");
  out.clear();
  append_readable(out, task_of(Function::kAnalyze, AnalyzeMode::kCodeswitch), o);
  EXPECT_EQ(out.view(), "[darija] كنت ف  [fr] الطوموبيل  [punct] ؟");
  out.clear();
  append_readable(out, task_of(Function::kRunNer), Outcome{});
  EXPECT_EQ(out.view(), "(no entities)");
}

// Tables.

TEST(Tables, EntityRowsCarryThePrefixAndTokenRanges) {
  // The prefix is copied verbatim at the start of each row. Token ranges are half open: indices
  // [4, 5] become token_start 4 and token_end 6.
  Outcome o;
  o.ner = two_entities();
  OutBuffer out;
  append_rows(out, task_of(Function::kRunNer), Table::kEntities, R"("file":"a","line":3)", "", o);
  EXPECT_EQ(out.view(),
            R"({"file":"a","line":3,"entity":0,"text":"الحاج محمد","label":"PERSON","start":20,)"
            R"("end":30,"token_start":4,"token_end":6,"confidence":0.9})"
            "\n"
            R"({"file":"a","line":3,"entity":1,"text":"15:30","label":"TIME","start":35,"end":40,)"
            R"("token_start":7,"token_end":8,"confidence":0.95})"
            "\n");
}

TEST(Tables, SpanRowsCountTheirTokens) {
  Outcome o;
  o.codeswitch = mixed_languages();
  OutBuffer out;
  // Each span's token range comes from counting the tokens it covers. "كنت ف" holds tokens 0 and
  // 1, so its range is 0 to 2.
  append_rows(out, task_of(Function::kRunCodeswitch), Table::kSpans, R"("line":1)", "", o);
  EXPECT_EQ(out.view(), R"({"line":1,"span":0,"text":"كنت ف","lang":"darija","start":0,"end":5,)"
                        R"("token_start":0,"token_end":2})"
                        "\n"
                        R"({"line":1,"span":1,"text":"الطوموبيل","lang":"fr","start":6,"end":15,)"
                        R"("token_start":2,"token_end":3})"
                        "\n"
                        R"({"line":1,"span":2,"text":"؟","lang":"punct","start":15,"end":16,)"
                        R"("token_start":3,"token_end":4})"
                        "\n");
}

// Starts and ends count code points: "سلام" runs 0 to 4, "Amine" 5 to 10, and "!" 10 to 11. The
// same outcome is computed again for NER, which adds a "label" to each token row.
TEST(Tables, TokenRowsOfTokenizeAndOfRunNer) {
  const std::string text = "سلام Amine!";
  Outcome o;
  Task tokenize = task_of(Function::kTokenize);
  compute(tokenize, text, o);
  OutBuffer out;
  append_rows(out, tokenize, Table::kTokens, R"("line":1)", text, o);
  EXPECT_EQ(out.view(), R"({"line":1,"token":0,"text":"سلام","start":0,"end":4,"is_punct":false})"
                        "\n"
                        R"({"line":1,"token":1,"text":"Amine","start":5,"end":10,"is_punct":false})"
                        "\n"
                        R"({"line":1,"token":2,"text":"!","start":10,"end":11,"is_punct":true})"
                        "\n");
  Task ner = task_of(Function::kRunNer);
  compute(ner, text, o);
  out.clear();
  append_rows(out, ner, Table::kTokens, R"("line":1)", text, o);
  EXPECT_NE(out.view().find(R"({"line":1,"token":1,"text":"Amine","start":5,"end":10,"label":)"),
            std::string::npos)
      << out.view();
}

// These Arabic tokens cannot be located in the Latin line, so their rows carry null start and end
// instead of offsets.
TEST(Tables, CodeSwitchTokensOfAConvertedLineHaveNoOffsets) {
  Outcome o;
  o.codeswitch = mixed_languages();  // not the tokens of the text below
  OutBuffer out;
  append_rows(out, task_of(Function::kRunCodeswitch), Table::kTokens, R"("line":1)",
              "kont f tomobil?", o);
  EXPECT_NE(out.view().find(
                R"({"line":1,"token":0,"text":"كنت","start":null,"end":null,"lang":"darija")"),
            std::string::npos)
      << out.view();
}

// A table fits only when the task produces the data it needs. Analyze with chosen fields gets no
// token table, and lookup gets none either, but every function, detect_script included, fits the
// lines table. `table_named` matches exact names only.
TEST(Tables, WhichTablesATaskGives) {
  EXPECT_TRUE(table_fits(task_of(Function::kRunNer), Table::kEntities));
  EXPECT_FALSE(table_fits(task_of(Function::kRunNer), Table::kSpans));
  EXPECT_TRUE(table_fits(task_of(Function::kAnalyze, AnalyzeMode::kNer), Table::kEntities));
  EXPECT_TRUE(table_fits(task_of(Function::kAnalyze, AnalyzeMode::kCodeswitch), Table::kSpans));
  EXPECT_FALSE(
      table_fits(task_of(Function::kAnalyze, AnalyzeMode::kFull, {"token"}), Table::kTokens));
  EXPECT_FALSE(table_fits(task_of(Function::kLookup), Table::kTokens));
  EXPECT_TRUE(table_fits(task_of(Function::kDetectScript), Table::kLines));
  EXPECT_EQ(table_named("entities"), Table::kEntities);
  EXPECT_EQ(table_named("entity"), std::nullopt);
}

}  // namespace
}  // namespace lisanet::engine
