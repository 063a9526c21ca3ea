// The knowledge tables: look-ups over fixture tables, and the shipped tables read back whole, which
// proves that the build laid every key out where the run-time probe looks for it.
#include "common/knowledge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "knowledge_fixture.h"

namespace lisanet {
namespace {

TEST(StringTable, FindsEveryKeyAndNothingElse) {
  std::vector<std::pair<std::string, int>> items;
  for (int i = 0; i < 1000; ++i) items.emplace_back("w" + std::to_string(i), i);
  items.emplace_back("w7", -7);  // a key given twice keeps its last value
  const TableFixture<int> fixture(items);
  const StringTable<int> table = fixture.table();
  EXPECT_EQ(table.size(), 1000u);
  for (int i = 0; i < 1000; ++i) {
    const int* value = table.find("w" + std::to_string(i));
    ASSERT_NE(value, nullptr) << i;
    EXPECT_EQ(*value, i == 7 ? -7 : i);
  }
  for (std::string_view miss : {"w1000", "w", "", "W1", "w1 ", "w12345"}) {
    EXPECT_EQ(table.find(miss), nullptr) << miss;
  }
  EXPECT_EQ(table.find(std::string_view("w1\0", 3)), nullptr);
}

TEST(StringTable, EmptyTableFindsNothing) {
  const TableFixture<int> fixture({});
  EXPECT_EQ(fixture.table().find(""), nullptr);
  EXPECT_EQ(fixture.table().find("x"), nullptr);
  EXPECT_EQ(StringTable<int>().find(""), nullptr);  // no slots at all
}

TEST(MasterLexicon, HeadwordWithoutReadingsIsNotAnAbsentOne) {
  const LexiconFixture fixture(
      {{"\u0628\u0639\u062F \u0645\u0627", {}},
       {"a", {{"darija", std::nullopt, 33.33, "c"}, {"es", "x", 50, "d"}}}});
  const MasterLexicon& lexicon = fixture.lexicon();
  ASSERT_TRUE(lexicon.find("\u0628\u0639\u062F \u0645\u0627").has_value());
  EXPECT_TRUE(lexicon.find("\u0628\u0639\u062F \u0645\u0627")->empty());
  EXPECT_FALSE(lexicon.find("\u0628\u0639\u062F").has_value());
  ASSERT_EQ(lexicon.find("a")->size(), 2u);
  EXPECT_EQ((*lexicon.find("a"))[1].latin_word, "x");
  EXPECT_EQ(lexicon.longest_headword_bytes(),
            std::string_view("\u0628\u0639\u062F \u0645\u0627").size());
}

// Every key of a shipped table, probed as a caller would: the generator's hash and layout agree
// with the probe's, for every key.
template <typename Value>
void expect_every_key_found(const StringTable<Value>& table) {
  ASSERT_EQ(table.keys().size(), table.values().size());
  for (std::size_t i = 0; i < table.keys().size(); ++i) {
    const Value* found = table.find(table.keys()[i]);
    ASSERT_NE(found, nullptr) << table.keys()[i];
    EXPECT_EQ(found, &table.values()[i]) << table.keys()[i];
  }
}

TEST(ShippedKnowledge, EveryKeyIsFoundWhereTheBuildPutIt) {
  const Knowledge& k = shipped_knowledge();
  EXPECT_EQ(&k, &shipped_knowledge());
  EXPECT_GT(k.lexicon.size(), 0u);
  EXPECT_GT(k.arabizi.size(), 0u);
  EXPECT_GT(k.gazetteers.person_count, 0u);
  EXPECT_GT(k.gazetteers.place_count, 0u);
  expect_every_key_found(k.lexicon.headwords());
  expect_every_key_found(k.arabizi.words());
  expect_every_key_found(k.gazetteers.index);
  // Each reading belongs to exactly one headword, in order.
  std::uint32_t next = 0;
  std::vector<EntryRange> ranges(k.lexicon.headwords().values().begin(),
                                 k.lexicon.headwords().values().end());
  std::sort(ranges.begin(), ranges.end(),
            [](const EntryRange& a, const EntryRange& b) { return a.first < b.first; });
  for (const EntryRange& r : ranges) {
    EXPECT_EQ(r.first, next);
    next = r.first + r.count;
  }
  EXPECT_EQ(next, k.lexicon.entries().size());
}

}  // namespace
}  // namespace lisanet
