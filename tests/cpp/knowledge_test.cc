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

// The chat profile's knowledge is the reference knowledge (the same tables, not copies) with the
// chat tables beside it, each laid out where the probe looks.
TEST(ShippedChatKnowledge, IsTheReferenceKnowledgeWithTheChatTables) {
  const Knowledge& reference = shipped_knowledge();
  const Knowledge& chat = shipped_chat_knowledge();
  EXPECT_EQ(reference.chat, nullptr);
  ASSERT_NE(chat.chat, nullptr);
  EXPECT_EQ(&chat, &shipped_chat_knowledge());
  EXPECT_EQ(chat.lexicon.entries().data(), reference.lexicon.entries().data());
  EXPECT_EQ(chat.arabizi.words().keys().data(), reference.arabizi.words().keys().data());
  EXPECT_EQ(chat.gazetteers.index.keys().data(), reference.gazetteers.index.keys().data());
  EXPECT_EQ(chat.semantic_words.lists().data(), reference.semantic_words.lists().data());
  EXPECT_EQ(chat.trigger_words.lists().data(), reference.trigger_words.lists().data());
  EXPECT_EQ(&chat_tables(chat), chat.chat);

  const ChatKnowledge& c = *chat.chat;
  expect_every_key_found(c.gazetteer.index());
  expect_every_key_found(c.latin_words);
  expect_every_key_found(c.ambiguous_latin);
  expect_every_key_found(c.arabizi.words());
  expect_every_key_found(c.darija_words);
  expect_every_key_found(c.loans.headwords());
  expect_every_key_found(c.msa_words.words());
  expect_every_key_found(c.latin_index);
  // The one-probe index answers exactly what each of its three tables answers, for every key of
  // each, and holds no other key.
  const auto agrees = [&](std::string_view key) {
    const ChatKnowledge::LatinLookup found = c.look_up_latin(key);
    return found.word == c.latin_words.find(key) &&
           found.ambiguous == c.ambiguous_latin.find(key) &&
           found.spelling == c.arabizi.find(key);
  };
  for (const std::string_view key : c.latin_words.keys()) EXPECT_TRUE(agrees(key)) << key;
  for (const std::string_view key : c.ambiguous_latin.keys()) EXPECT_TRUE(agrees(key)) << key;
  for (const std::string_view key : c.arabizi.words().keys()) EXPECT_TRUE(agrees(key)) << key;
  for (const std::string_view key : c.latin_index.keys()) {
    EXPECT_TRUE(c.latin_words.find(key) || c.ambiguous_latin.find(key) || c.arabizi.find(key))
        << key;
  }
  EXPECT_TRUE(agrees("zzzqx"));  // in none: every member null
  // Each key's names are a run of the names array; the runs of the spellings tile it.
  std::size_t names = 0;
  for (const ChatSpelling& s : c.gazetteer.index().values()) {
    EXPECT_EQ(s.count > 0, (s.bits & ChatGazetteer::kName) != 0);
    if (s.count > 0) {
      EXPECT_LE(s.first + s.count, c.gazetteer.all_names().size());
    }
    names += s.count;
  }
  EXPECT_EQ(names, c.gazetteer.all_names().size());
}

// A few entries of each shipped chat table, read as their consumers read them.
TEST(ShippedChatKnowledge, TablesAnswerTheirConsumersQuestions) {
  const ChatKnowledge& c = chat_tables(shipped_chat_knowledge());
  const auto has_name = [&](std::string_view key, NameLabel label, NameKind kind) {
    for (const ChatName& name : c.gazetteer.names(key)) {
      if (name.label == label && name.kind == kind) return true;
    }
    return false;
  };
  EXPECT_TRUE(has_name("المغرب", NameLabel::kLoc, NameKind::kCountry));
  EXPECT_TRUE(has_name("morocco", NameLabel::kLoc, NameKind::kCountry));
  EXPECT_TRUE(has_name("real madrid", NameLabel::kOrg, NameKind::kClub));
  EXPECT_TRUE(c.gazetteer.bits("real") & ChatGazetteer::kHead);
  EXPECT_TRUE(c.gazetteer.bits("مغرب") & ChatGazetteer::kAfterArticle);
  EXPECT_FALSE(c.gazetteer.names_after_article("مغرب").empty());
  EXPECT_GE(c.gazetteer.longest_tokens(), 2u);

  const LatinWord* the = c.latin_words.find("the");
  ASSERT_NE(the, nullptr);
  EXPECT_EQ(the->rank[kEnglish], 1u);
  EXPECT_TRUE(the->in(kEnglish));
  EXPECT_FALSE(the->in(kFrench));
  const LatinWord* bcp = c.latin_words.find("bcp");
  ASSERT_NE(bcp, nullptr);
  EXPECT_TRUE(bcp->in(kFrench) && bcp->chat_forms == 1u << kFrench);

  ASSERT_NE(c.ambiguous_latin.find("la"), nullptr);
  EXPECT_EQ(c.ambiguous_latin.find("la")->darija, "لا");
  EXPECT_TRUE(c.ambiguous_latin.find("la")->other & 1u << kFrench);
  ASSERT_NE(c.arabizi.find("wallah"), nullptr);
  EXPECT_EQ(*c.arabizi.find("wallah"), "والله");
  ASSERT_NE(c.darija_words.find("واش"), nullptr);
  EXPECT_EQ(c.darija_words.find("واش")->band, 1);
  const auto loan = c.loans.find("طوموبيل");
  ASSERT_TRUE(loan.has_value() && loan->size() == 1);
  EXPECT_EQ((*loan)[0].lang, "fr");
  EXPECT_EQ((*loan)[0].latin_word, "automobile");
  EXPECT_TRUE(c.msa_words.contains("الذي"));
  EXPECT_FALSE(c.msa_words.contains("ديال"));
}

TEST(ChatTables, AKnowledgeWithoutThemReadsAsEmpty) {
  const ChatKnowledge& none = chat_tables(shipped_knowledge());
  EXPECT_EQ(none.gazetteer.bits("المغرب"), 0);
  EXPECT_TRUE(none.gazetteer.names("المغرب").empty());
  EXPECT_TRUE(none.gazetteer.names_after_article("مغرب").empty());
  EXPECT_EQ(none.latin_words.find("the"), nullptr);
  EXPECT_EQ(none.arabizi.find("wallah"), nullptr);
  EXPECT_FALSE(none.loans.find("طوموبيل").has_value());
  EXPECT_FALSE(none.msa_words.contains("الذي"));
}

TEST(ChatGazetteer, ArticleFormsAreProbedWithoutTheCallerBuildingThem) {
  const ChatName names[] = {{NameLabel::kLoc, NameKind::kCountry, false}};
  const TableFixture<ChatSpelling> index(
      {{"المغرب", {0, 1, ChatGazetteer::kName}}, {"مغرب", {0, 0, ChatGazetteer::kAfterArticle}}});
  const ChatGazetteer g(index.table(), names, 1);
  ASSERT_EQ(g.names_after_article("مغرب").size(), 1u);
  EXPECT_EQ(g.names_after_article("مغرب")[0].kind, NameKind::kCountry);
  EXPECT_TRUE(g.names("مغرب").empty());
  EXPECT_TRUE(g.names_after_article("").empty());
  EXPECT_TRUE(g.names_after_article(std::string(300, 'x')).empty());  // longer than any key
}

}  // namespace
}  // namespace lisanet
