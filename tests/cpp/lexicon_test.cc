// The master lexicon reader against small bad and odd documents, and the process-wide table.
#include "router/lexicon.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "common/embedded.h"
#include "common/errors.h"

namespace lisanet {
namespace {

// Every refusal message starts with this text. The parameterised cases compare the whole message
// after it, and the syntax-error test checks only that it starts with this.
constexpr std::string_view kPrefix = "Failed to parse embedded master.json: ";

// The error text of a document that must be refused.
std::string error_of(std::string_view document) {
  // Returns the FatalError's text. Any other exception escapes and fails the test. A document that
  // parses gives "(accepted)", so a wrongly accepted case shows up as a readable mismatch, and the
  // parsed lexicon is thrown away.
  try {
    parse_master_lexicon(document);
  } catch (const FatalError& e) {
    return e.what();
  }
  return "(accepted)";
}

// "headword: lang/latin/prob/category, ..." for the given headwords, "-" for an absent one.
std::string dump(const MasterLexicon& lexicon, std::initializer_list<std::string_view> headwords) {
  std::ostringstream out;
  for (std::string_view headword : headwords) {
    out << headword << ":";
    // A headword that is absent prints " -", while one present with no readings prints nothing.
    // That is how "b:;" and "x : -;" tell the two apart in the expected strings.
    const std::vector<Entry>* entries = lexicon.find(headword);
    if (entries == nullptr) out << " -";
    // When the headword is absent, the loop runs over an empty temporary, so the null pointer is
    // never dereferenced.
    for (const Entry& e : entries ? *entries : std::vector<Entry>{}) {
      // A null latin_word prints as "null". prob goes through ostream's default double format, so
      // 100.0 prints "100" and 5e1 prints "50", which is why the expected dumps show no decimal
      // point.
      out << " " << e.lang << "/" << e.latin_word.value_or("null") << "/" << e.prob << "/"
          << e.category;
    }
    out << ";";
  }
  return out.str();
}

// One document that must be refused, with the rule it breaks and the exact message expected for
// it.
struct BadDocument {
  std::string what;  // the rule it breaks
  std::string document;
  std::string message;  // the whole message after the common prefix
};

// gtest calls this to name a failing parameter, so the failure shows the rule's name instead of
// the raw document bytes.
void PrintTo(const BadDocument& c, std::ostream* os) { *os << c.what; }

class RefusedDocument : public ::testing::TestWithParam<BadDocument> {};

// The message is compared whole, position included.
TEST_P(RefusedDocument, NamesTheRuleAndItsPosition) {
  EXPECT_EQ(error_of(GetParam().document), std::string(kPrefix) + GetParam().message)
      << GetParam().document;
}

// Columns count code points from 1 and point at the last character read: the closing quote of a
// key, the closing bracket of a reading, the value itself, the first trailing character.
INSTANTIATE_TEST_SUITE_P(
    Rules, RefusedDocument,
    ::testing::Values(
        BadDocument{"duplicate lang",
                    R"({"a": [{"lang": "darija", "lang": "fr", "prob": 1, "category": "c"}]})",
                    "duplicate field `lang` at line 1 column 32"},
        BadDocument{"duplicate latin_word after null",
                    R"({"a": [{"latin_word": null, "lang": "x", "latin_word": "y"}]})",
                    "duplicate field `latin_word` at line 1 column 53"},
        BadDocument{"duplicate prob before a missing category",
                    R"({"a": [{"prob": 1, "prob": 2}]})",
                    "duplicate field `prob` at line 1 column 25"},
        BadDocument{"missing everything: lang first", R"({"a": [{}]})",
                    "missing field `lang` at line 1 column 9"},
        BadDocument{"missing lang", R"({"a": [{"prob": 1, "category": "c"}]})",
                    "missing field `lang` at line 1 column 35"},
        BadDocument{"missing prob before category", R"({"a": [{"lang": "x"}]})",
                    "missing field `prob` at line 1 column 20"},
        BadDocument{"missing category", R"({"a": [{"lang": "x", "latin_word": null, "prob": 1}]})",
                    "missing field `category` at line 1 column 51"},
        BadDocument{"array of three", R"({"a": [["x", null, 1]]})",
                    "invalid length 3, expected struct Entry with 4 elements at line 1 column 21"},
        BadDocument{"empty array", R"({"a": [[]]})",
                    "invalid length 0, expected struct Entry with 4 elements at line 1 column 9"},
        BadDocument{"array of five, nested extra", R"({"a": [["x", null, 1, "c", {"k": [1]}]]})",
                    "invalid length 5, expected struct Entry with 4 elements at line 1 column 38"},
        BadDocument{"trailing word", "{} x", "trailing characters at line 1 column 4"},
        BadDocument{"second object", "{}\r\n{}", "trailing characters at line 2 column 1"},
        BadDocument{"top level array", "[]",
                    "invalid type: array, expected an object mapping "
                    "headwords to readings at line 1 column 1"},
        BadDocument{"headword with a number", R"({"a": 5 })",
                    "invalid type: number, expected an array of readings for headword \"a\" at "
                    "line 1 column 7"},
        BadDocument{"reading as a string", R"({"a": ["x"]})",
                    "invalid type: string, expected struct Entry (an object or an array of 4 "
                    "values) at line 1 column 10"},
        BadDocument{"lang as a number", R"({"a": [{"lang": 5, "prob": 1, "category": "c"}]})",
                    "invalid type for field `lang`: number, expected a string at line 1 column 17"},
        BadDocument{"prob as a string", R"({"a": [["x", null, "50", "c"]]})",
                    "invalid type for field `prob`: string, expected a number at line 1 column 23"},
        BadDocument{"category as an object", R"({"a": [{"category": {}}]})",
                    "invalid type for field `category`: object, expected a string at line 1 "
                    "column 21"},
        BadDocument{"latin_word as a boolean", R"({"a": [["x", true, 1, "c"]]})",
                    "invalid type for field `latin_word`: boolean, expected a string or null at "
                    "line 1 column 17"},
        BadDocument{"lang null", R"({"a": [{"lang": null}]})",
                    "invalid type for field `lang`: null, expected a string at line 1 column 20"},
        BadDocument{"columns count code points on the error's own line",
                    "{\r\n  \"\u0633\u0644\u0627\u0645\": [{\"lang\": \"x\",\r\n   \"lang\": 1}]}",
                    "duplicate field `lang` at line 3 column 9"}));

// Syntax errors carry the JSON reader's own description; only their frame is ours.
TEST(RefusedDocument, SyntaxErrorsKeepTheReadersDescription) {
  struct Case {
    std::string document;
    std::string position;
  } cases[] = {{"", " at line 1 column 0"},
               {"{\"a\": [", " at line 1 column 7"},
               {"{\n\"a\": [{\"lang\" \"x\"}]}", " at line 2 column 17"},
               {"{\"a\": [{\"lang\": \"x\", \"prob\": 1e999, \"category\": \"c\"}]}",
                " at line 1 column 34"},
               {"{\"\xC3\": []}", " at line 1 column 4"}};
  for (const Case& c : cases) {
    const std::string message = error_of(c.document);
    EXPECT_TRUE(message.starts_with(kPrefix)) << message;
    EXPECT_TRUE(message.ends_with(c.position)) << message;
    // No message may contain "json.exception".
    EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
  }
}

// A reading may be an object with fields in any order, or an array of four values in the order
// lang, latin_word, prob, category. Both forms may be mixed under one headword and read back
// identically.
TEST(AcceptedDocument, ObjectAndArrayFormsReadTheSame) {
  const MasterLexicon lexicon = parse_master_lexicon(R"({
    "obj": [{"lang": "fr", "latin_word": "car", "prob": 100, "category": "transport"}],
    "arr": [["fr", "car", 100.0, "transport"]],
    "mixed": [{"category": "c", "prob": 33.33, "lang": "darija"}, ["es", null, 5e1, "d"]]
  })");
  EXPECT_EQ(dump(lexicon, {"obj", "arr", "mixed"}),
            "obj: fr/car/100/transport;arr: fr/car/100/transport;"
            "mixed: darija/null/33.33/c es/null/50/d;");
}

// Unknown members are skipped whatever their value, and keys match case-sensitively, so "Lang"
// counts as unknown. A negative prob is accepted as it stands.
TEST(AcceptedDocument, UnknownMembersAreSkippedWhateverTheirValue) {
  // A nested "lang" inside a skipped value is no duplicate.
  const MasterLexicon lexicon = parse_master_lexicon(
      R"({"a": [{"note": {"lang": ["x", {"lang": 1}]}, "lang": "x", "Lang": 2, "prob": -1,)"
      R"( "extra": [[[]]], "category": "c", "latin_word": null, "more": null}]})");
  EXPECT_EQ(dump(lexicon, {"a"}), "a: x/null/-1/c;");
}

// The later "a" wholly replaces the earlier one's two readings, and size() counts distinct
// headwords, so the result is 2.
TEST(AcceptedDocument, RepeatedHeadwordReplacesTheEarlierOne) {
  const MasterLexicon lexicon = parse_master_lexicon(
      R"({"a": [["x", null, 1, "first"], ["y", null, 2, "first"]], "b": [], "a": [["z", null, 3, "second"]]})");
  EXPECT_EQ(dump(lexicon, {"a", "b"}), "a: z/null/3/second;b:;");
  EXPECT_EQ(lexicon.size(), 2u);
}

// CR, LF, tab and spaces are accepted around every token. Look-ups match exact bytes, so "x " and
// a prefix of the two-word headword both miss.
TEST(AcceptedDocument, WhitespaceAndExactKeys) {
  const MasterLexicon lexicon = parse_master_lexicon(
      "\r\n\t{ \"\u0628\u0639\u062F \u0645\u0627\" :\t[ ] ,\r\n\"x\":[]}\r\n\t ");
  EXPECT_EQ(dump(lexicon, {"\u0628\u0639\u062F \u0645\u0627", "x", "x ", "\u0628\u0639\u062F"}),
            "\u0628\u0639\u062F \u0645\u0627:;x:;x : -;\u0628\u0639\u062F: -;");
  // The length is counted in bytes, not characters: five two-byte Arabic letters plus one space
  // give 11.
  EXPECT_EQ(lexicon.longest_headword_bytes(),
            std::string_view("\u0628\u0639\u062F \u0645\u0627").size());
  // An empty object gives an empty lexicon, not a refusal.
  EXPECT_EQ(parse_master_lexicon("{}").size(), 0u);
}

// Without data/master.json in the build the table cannot exist; each use says so again.
TEST(MasterLexicon, BuiltOnceOrRefusedEveryTime) {
  // When master.json was embedded in the build, two calls must return the same address, which
  // means one process-wide table built once.
  if (embedded_document("master.json")) {
    const MasterLexicon& first = master_lexicon();
    EXPECT_EQ(&first, &master_lexicon());
    EXPECT_GT(first.size(), 0u);
    return;
  }
  // Two attempts, because a failed build must not be remembered as a success: each call has to
  // throw again, and its message must name master.json.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      master_lexicon();
      ADD_FAILURE() << "built a lexicon without a document";
    } catch (const FatalError& e) {
      EXPECT_NE(std::string(e.what()).find("master.json"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace lisanet
