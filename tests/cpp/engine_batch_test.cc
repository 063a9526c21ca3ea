// The batch engine: plain-text chunks split and checked as the command's Python path does, one
// output per item in item order whatever the thread count, strict runs, and the pool itself.
#include "engine/batch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/result_json.h"

namespace lisanet::engine {
namespace {

// Joins the output pieces of the last run and checks that `output_size` equals the total length of
// those pieces.
std::string joined(const Engine& engine) {
  std::string all;
  for (const OutBuffer& piece : engine.output()) all += piece.view();
  EXPECT_EQ(all.size(), engine.output_size());
  return all;
}

struct SplitCase {
  std::string blob;
  std::vector<std::string> lines;
};

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, AsBytesSplitThenOneCarriageReturnDropped) {
  std::vector<Item> items{Item{"stale", {}, {}, 99}};
  split_lines(GetParam().blob, 7, items);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < items.size(); ++i) {
    lines.emplace_back(items[i].text);
    EXPECT_EQ(items[i].line, 7 + i);
  }
  EXPECT_EQ(lines, GetParam().lines);
}

// Splitting happens only at "\n", so an empty blob is one empty line and a trailing "\n" adds a
// final empty line. At most one "\r" is then dropped from each line's end: "a\r\r\nb" keeps "a\r",
// a lone "\r" becomes "", and a "\r" inside a line, as in "x\ry", stays.
INSTANTIATE_TEST_SUITE_P(
    Blobs, SplitLines,
    ::testing::Values(SplitCase{"", {""}}, SplitCase{"a", {"a"}}, SplitCase{"a\n", {"a", ""}},
                      SplitCase{"\n\n", {"", "", ""}}, SplitCase{"a\r\nb\r", {"a", "b"}},
                      SplitCase{"a\r\r\nb", {"a\r", "b"}}, SplitCase{"\r", {""}},
                      SplitCase{"x\ry\n", {"x\ry", ""}}));

struct Utf8Case {
  std::string bytes;
  std::size_t at;  // UnicodeDecodeError.start of bytes.decode("utf-8")
};

class InvalidUtf8 : public ::testing::TestWithParam<Utf8Case> {};

// `invalid_utf8_at` returns the byte index where decoding first fails, or npos when the bytes are
// valid.
TEST_P(InvalidUtf8, WherePythonsDecoderStops) {
  EXPECT_EQ(invalid_utf8_at(GetParam().bytes), GetParam().at);
}

constexpr std::size_t kValid = std::string_view::npos;

// A cut-short sequence is reported at its lead byte: "ok \xe2\x82" fails at 3, not at 4 or 5.
// "سلام" takes 8 bytes, so a stray lead byte after it fails at 8. An embedded NUL byte is valid.
INSTANTIATE_TEST_SUITE_P(
    Bytes, InvalidUtf8,
    ::testing::Values(Utf8Case{"", kValid}, Utf8Case{"wach nta mzyan? 12345678", kValid},
                      Utf8Case{"سلام 😂", kValid}, Utf8Case{std::string("a\0b", 3), kValid},
                      Utf8Case{"\xff oops", 0}, Utf8Case{"abcdefghijk\x80", 11},
                      Utf8Case{"ok \xe2\x82", 3},             // cut short at the end
                      Utf8Case{"ok \xe2\x82z", 3},            // cut short before ASCII
                      Utf8Case{"\xc0\x80", 0},                // overlong
                      Utf8Case{"xx\xed\xa0\x80", 2},          // a surrogate
                      Utf8Case{"\xf4\x90\x80\x80", 0},        // beyond U+10FFFF
                      Utf8Case{"سلام\xd8", 8}, Utf8Case{"12345678\xf0\x9f\x98", 8}));

// Sets only the function and leaves every other `Task` field at its default.
Task task_of(Function f) {
  Task t;
  t.function = f;
  return t;
}

// `file_json` is already JSON text, quotes included, and the expected records show it placed
// verbatim as the "file" value.
Request records(const Task& task, bool check_utf8 = true) {
  Request r;
  r.task = &task;
  r.check_utf8 = check_utf8;
  r.file_json = R"("in.txt")";
  r.file_name = "in.txt";
  return r;
}

TEST(Batch, RecordsAndErrorRecordsInPlace) {
  const Task task = task_of(Function::kDetectScript);
  std::vector<Item> items;
  split_lines("wach\n\xff oops\n\nسلام\r", 1, items);
  Engine engine(2);
  const Counts counts = engine.run(records(task), items);
  EXPECT_EQ(joined(engine),
            "{\"file\":\"in.txt\",\"line\":1,\"text\":\"wach\",\"result\":\"latin\"}\n"
            "{\"file\":\"in.txt\",\"line\":2,\"error\":\"invalid UTF-8 at byte 0\"}\n"
            "{\"file\":\"in.txt\",\"line\":3,\"text\":\"\",\"result\":\"unknown\"}\n"
            "{\"file\":\"in.txt\",\"line\":4,\"text\":\"سلام\",\"result\":\"arabic\"}\n");
  EXPECT_EQ(counts.items, 4u);
  EXPECT_EQ(counts.errors, 1u);
  ASSERT_TRUE(counts.has_error);
  EXPECT_EQ(counts.error_line, 2u);
  EXPECT_EQ(counts.error_reason, "invalid UTF-8 at byte 0");
}

// Carried fields are inserted after file and line, and an item's preset error becomes its error
// message. With `check_utf8` false no decoding check runs.
TEST(Batch, CarriedFieldsAndGivenErrors) {
  const Task task = task_of(Function::kDetectScript);
  const std::vector<Item> items{
      Item{"wach", R"("id":1,"text":"wach")", {}, 1},
      Item{{}, R"("id":2)", "no field 'text'", 2},
      Item{{}, {}, "empty line", 3},
  };
  Engine engine(1);
  Request request = records(task, false);
  engine.run(request, items);
  EXPECT_EQ(joined(engine),
            "{\"file\":\"in.txt\",\"line\":1,\"id\":1,\"text\":\"wach\",\"result\":\"latin\"}\n"
            "{\"file\":\"in.txt\",\"line\":2,\"id\":2,\"error\":\"no field 'text'\"}\n"
            "{\"file\":\"in.txt\",\"line\":3,\"error\":\"empty line\"}\n");
  // The same engine is run again, and `joined` shows only the new output, so each run replaces the
  // previous one. The readable form prints the bare result, or "error: file:line: reason" for an
  // error item.
  request.form = Form::kReadable;
  engine.run(request, items);
  EXPECT_EQ(joined(engine),
            "latin\nerror: in.txt:2: no field 'text'\nerror: in.txt:3: empty line\n");
  // The values form prints the bare JSON value, or an object holding only "error".
  request.form = Form::kValues;
  engine.run(request, items);
  EXPECT_EQ(joined(engine),
            "\"latin\"\n{\"error\":\"no field 'text'\"}\n{\"error\":\"empty line\"}\n");
}

// In the tokens table each token gets its own row with its index and its start and end in code
// points. With `text_member` false the line's text stays out of those rows. The cut-short "\xc3"
// line gives a single error row.
TEST(Batch, TableRowsOfPlainTextLeaveTheTextOutOfUnitRows) {
  const Task task = task_of(Function::kTokenize);
  std::vector<Item> items;
  split_lines("a b\n\xc3", 1, items);
  Engine engine(1);
  Request request = records(task);
  request.form = Form::kRows;
  request.table = Table::kTokens;
  request.text_member = false;
  engine.run(request, items);
  EXPECT_EQ(joined(engine),
            "{\"file\":\"in.txt\",\"line\":1,\"token\":0,\"text\":\"a\",\"start\":0,\"end\":1,"
            "\"is_punct\":false}\n"
            "{\"file\":\"in.txt\",\"line\":1,\"token\":1,\"text\":\"b\",\"start\":2,\"end\":3,"
            "\"is_punct\":false}\n"
            "{\"file\":\"in.txt\",\"line\":2,\"error\":\"invalid UTF-8 at byte 0\"}\n");
  // The lines table gives one row per line, with the token count and, because `text_member` is now
  // true, the text.
  request.table = Table::kLines;
  request.text_member = true;
  engine.run(request, items);
  EXPECT_EQ(joined(engine),
            "{\"file\":\"in.txt\",\"line\":1,\"text\":\"a b\",\"tokens\":2}\n"
            "{\"file\":\"in.txt\",\"line\":2,\"error\":\"invalid UTF-8 at byte 0\"}\n");
}

// Many lines of several kinds, some invalid, so that blocks end in different places.
std::string corpus(std::size_t lines) {
  const char* kinds[] = {"wach nta mzyan? 3la slamtek",
                         "صيفط ليا الرقم ديال الحاج محمد ف الدار البيضاء مع 15:30",
                         "",
                         "ana f Casa daba, rendez-vous m3a Amine 0612345678",
                         "bad \xe2\x82 byte",
                         "كنت ف الطوموبيل 😂😂 hhhh"};
  std::string blob;
  for (std::size_t i = 0; i < lines; ++i) {
    // The separator goes only between lines, so the blob has no trailing "\n" and splits into
    // exactly 1000 items.
    if (i > 0) blob += '\n';
    blob += kinds[(i * 7) % 6];
    // Every eleventh line gets its number appended, so equal kinds do not always produce equal
    // lines.
    if (i % 11 == 0) blob += " " + std::to_string(i);
  }
  return blob;
}

// Each function in each profile: the chat profile's threads share the chat tables too.
class EveryFunction : public ::testing::TestWithParam<std::tuple<Function, Profile>> {};

TEST_P(EveryFunction, ThreadsGiveTheSingleThreadOutputAndEachItemItsOwnResult) {
  Task task = task_of(std::get<0>(GetParam()));
  task.profile = std::get<1>(GetParam());
  // Chat profile tasks read their tables through `knowledge`, so the shared shipped chat tables
  // are set here.
  if (task.profile == Profile::kChat) task.knowledge = &shipped_chat_knowledge();
  const std::string blob = corpus(1000);
  std::vector<Item> items;
  split_lines(blob, 1, items);
  Engine one(1);
  const Counts c1 = one.run(records(task), items);
  const std::string expected = joined(one);
  Engine three(3);
  for (int round = 0; round < 2; ++round) {  // the second run reuses the first's storage
    const Counts c3 = three.run(records(task), items);
    EXPECT_EQ(joined(three), expected);
    EXPECT_EQ(c3.items, c1.items);
    EXPECT_EQ(c3.errors, c1.errors);
    EXPECT_EQ(c3.error_line, c1.error_line);
  }
  EXPECT_EQ(c1.items, 1000u);
  // 166 of the 1000 lines are invalid.
  EXPECT_EQ(c1.errors, 166u);  // every sixth line holds a cut-short sequence
  // Each record holds what the task gives for that item alone.
  Outcome outcome;
  OutBuffer alone;
  for (std::size_t i : {0, 1, 3, 5, 999}) {
    compute(task, items[i].text, outcome);
    alone.clear();
    append_result(alone, task, items[i].text, outcome);
    EXPECT_NE(expected.find(alone.view()), std::string::npos) << i;
  }
}

// Nine functions in two profiles make 18 cases, named after the function's enum value and the
// profile.
INSTANTIATE_TEST_SUITE_P(
    Functions, EveryFunction,
    ::testing::Combine(::testing::Values(Function::kDetectScript, Function::kNormalizeArabic,
                                         Function::kArabiziToArabic, Function::kNormalize,
                                         Function::kTokenize, Function::kLookup,
                                         Function::kRunCodeswitch, Function::kRunNer,
                                         Function::kAnalyze),
                       ::testing::Values(Profile::kReference, Profile::kChat)),
    [](const auto& info) {
      return std::to_string(static_cast<int>(std::get<0>(info.param))) +
             (std::get<1>(info.param) == Profile::kChat ? "Chat" : "Reference");
    });

TEST(Batch, StrictStopsAtTheFirstBadItemWhateverTheThreads) {
  const Task task = task_of(Function::kTokenize);
  std::vector<Item> items;
  std::string blob;
  for (int i = 0; i < 200; ++i) blob += "line " + std::to_string(i) + "\n";
  blob += "\xff\n";  // line 201
  for (int i = 0; i < 200; ++i) blob += "after\xff\n";
  split_lines(blob, 1, items);
  Engine single(1);
  Request request = records(task);
  request.strict = true;
  const Counts c1 = single.run(request, items);
  const std::string before = joined(single);
  EXPECT_EQ(c1.items, 201u);
  EXPECT_EQ(c1.errors, 1u);
  EXPECT_EQ(c1.error_line, 201u);
  EXPECT_EQ(before.find("error"), std::string::npos);
  EXPECT_NE(before.find("\"line\":200,"), std::string::npos);
  Engine pair(2);
  const Counts c2 = pair.run(request, items);
  EXPECT_EQ(joined(pair), before);
  EXPECT_EQ(c2.items, 201u);
  EXPECT_EQ(c2.errors, 1u);
}

// `request.invalid` takes the place of the default "invalid UTF-8 at byte N" reason, in both the
// counts and the record.
TEST(Batch, TranscodedInputHasItsOwnInvalidReason) {
  const Task task = task_of(Function::kDetectScript);
  std::vector<Item> items;
  split_lines("ok\n\xff", 1, items);
  Engine engine(1);
  Request request = records(task);
  request.invalid = "invalid utf-16";
  const Counts counts = engine.run(request, items);
  EXPECT_EQ(counts.error_reason, "invalid utf-16");
  EXPECT_NE(joined(engine).find("\"error\":\"invalid utf-16\"}"), std::string::npos);
}

// The tally form writes no output and fills `counts.tally` instead. The valid lines have 5, 3 and
// 2 tokens, giving 10. The lang counters must add up to the token count, and words are tokens
// minus punct and num.
TEST(Batch, StatsTallyCountsWhatTheStatsCommandCounts) {
  const Task task = task_of(Function::kStats);
  std::vector<Item> items;
  split_lines("سيدي محمد ف الدار البيضاء\n\xff\nwach 12 ?\nسيدي محمد", 1, items);
  Engine engine(2);
  Request request = records(task);
  request.form = Form::kTally;
  const Counts counts = engine.run(request, items);
  EXPECT_EQ(engine.output_size(), 0u);
  std::map<std::string, std::uint64_t> tally(counts.tally.begin(), counts.tally.end());
  EXPECT_EQ(tally["lines"], 3u);
  EXPECT_EQ(tally["errors"], 1u);
  EXPECT_EQ(tally["script:arabic"], 2u);
  EXPECT_EQ(tally["script:latin"], 1u);
  EXPECT_EQ(tally["entity:PERSON"], 2u);
  EXPECT_EQ(tally["entity:LOC"], 1u);
  EXPECT_EQ(tally["tokens"], 10u);
  std::uint64_t langs = 0;
  for (const auto& [key, n] : tally) {
    if (key.rfind("lang:", 0) == 0) langs += n;
    EXPECT_GT(n, 0u) << key;
  }
  EXPECT_EQ(langs, 10u);
  EXPECT_EQ(tally["words"], 10u - tally["lang:punct"] - tally["lang:num"]);
  // Zero counters are left out, so "script:mixed" has no key at all.
  EXPECT_EQ(tally.count("script:mixed"), 0u);  // only counters above zero
}

// With no items the run counts nothing and writes nothing, with no special handling needed from
// the caller.
TEST(Batch, EmptyRun) {
  const Task task = task_of(Function::kRunNer);
  Engine engine(2);
  const Counts counts = engine.run(records(task), {});
  EXPECT_EQ(counts.items, 0u);
  EXPECT_EQ(engine.output_size(), 0u);
}

// Every job index 0..499 must run exactly once, and every worker id must be below the pool size.
TEST(WorkerPool, EveryJobOnceAndTheFirstErrorRethrown) {
  WorkerPool pool(3);
  ASSERT_EQ(pool.size(), 3u);
  std::vector<std::atomic<int>> runs(500);
  std::atomic<bool> bad_worker{false};
  pool.run(runs.size(), [&](unsigned worker, std::size_t k) {
    if (worker >= 3) bad_worker = true;
    ++runs[k];
  });
  for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
  EXPECT_FALSE(bad_worker);
  // An exception from one job comes back out of `run` as the same exception type.
  EXPECT_THROW(pool.run(100,
                        [](unsigned, std::size_t k) {
                          if (k == 10) throw std::runtime_error("job 10");
                        }),
               std::runtime_error);
  // The pool serves the next run after an error.
  std::atomic<int> total{0};
  // After a failed run the same pool still runs all 64 jobs of the next run.
  pool.run(64, [&](unsigned, std::size_t) { ++total; });
  EXPECT_EQ(total.load(), 64);
}

}  // namespace
}  // namespace lisanet::engine
