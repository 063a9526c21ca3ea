#include "tokenizer/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/arabizi.h"

namespace lisanet {
namespace {

struct Collect final : TokenSink {
  std::vector<Token> tokens;
  void token(std::string_view text, std::uint64_t char_offset, bool is_punct) override {
    tokens.push_back(Token{std::string(text), char_offset, is_punct});
  }
};

std::string repeat(std::string_view unit, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}

// The sink road and the list road are one tokenizer: same tokens, for ASCII text (read in place)
// and for other text (decoded, on the stack when short, on the heap when long).
TEST(TokenizeInto, GivesTheTokensOfTokenize) {
  for (const std::string& text :
       {std::string(""), std::string("Salam, labas? 10:30 ali@mail.test 06 12 34 56 78"),
        std::string("«واش» 😀 3.5 www.site.test/x?"), repeat("0 0 (0612345678) a@b@c.d, ", 40),
        repeat("سلام، wach? ", 60)}) {
    Collect sink;
    tokenize_into(text, Profile::kReference, sink);
    const std::vector<Token> list = tokenize(text, Profile::kReference);
    ASSERT_EQ(sink.tokens.size(), list.size()) << text;
    for (std::size_t k = 0; k < list.size(); ++k) {
      EXPECT_EQ(sink.tokens[k].text, list[k].text) << text;
      EXPECT_EQ(sink.tokens[k].char_offset, list[k].char_offset) << text;
      EXPECT_EQ(sink.tokens[k].is_punct, list[k].is_punct) << text;
    }
  }
}

// The tokens' texts joined by " | ": a row's expectation reads at a glance.
std::string dump(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens) out += (out.empty() ? "" : " | ") + t.text;
  return out;
}

struct ChatCase {
  const char* text;
  const char* chat;       // the chat profile's tokens
  const char* reference;  // the reference's, which never change
};

class ChatTokenizer : public testing::TestWithParam<ChatCase> {};

TEST_P(ChatTokenizer, SplitsEmojiAndKeepsAddressesWhole) {
  const ChatCase& c = GetParam();
  EXPECT_EQ(dump(tokenize(c.text, Profile::kChat)), c.chat) << c.text;
  EXPECT_EQ(dump(tokenize(c.text, Profile::kReference)), c.reference) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChatTokenizer,
    testing::Values(
        // A run of emoji is one token, cut from the words on either side.
        ChatCase{"zuin😂", "zuin | 😂", "zuin😂"},
        ChatCase{"ههههه😂😂😂بزاف", "ههههه | 😂😂😂 | بزاف", "ههههه😂😂😂بزاف"},
        ChatCase{"wa❤️ 🔥", "wa | ❤️ | 🔥", "wa❤️ | 🔥"},
        // Sequences stay whole: skin tone, flag, keycap, ZWJ family, subdivision flag.
        ChatCase{"top👍🏽", "top | 👍🏽", "top👍🏽"},
        ChatCase{"dima🇲🇦🇲🇦", "dima | 🇲🇦🇲🇦", "dima🇲🇦🇲🇦"},
        ChatCase{"rank1️⃣ #️⃣", "rank | 1️⃣ | #️⃣", "rank1️⃣ | #️⃣"},
        ChatCase{"👨‍👩‍👧‍👦family", "👨‍👩‍👧‍👦 | family",
                 "👨‍👩‍👧‍👦family"},
        ChatCase{"🏴󠁧󠁢󠁳󠁣󠁴󠁿x", "🏴󠁧󠁢󠁳󠁣󠁴󠁿 | x",
                 "🏴󠁧󠁢󠁳󠁣󠁴󠁿x"},
        // A joiner or selector that no pictograph precedes stays in its word; digits stay numbers.
        ChatCase{"a\u200Db\uFE0F 2023 06 12 34 56 78", "a\u200Db\uFE0F | 2023 | 06 12 34 56 78",
                 "a\u200Db\uFE0F | 2023 | 06 12 34 56 78"},
        // Web addresses start after href= and stop before quotes, angle brackets and emoji.
        ChatCase{"href=\"http://x.ma\">18:40</a>😂",
                 "href= | \" | http://x.ma | \" | >18:40< | / | a> | 😂",
                 "href= | \" | http://x.ma\">18:40</a>😂"},
        ChatCase{"<a href=https://x.ma/p?q=1>lien</a>",
                 "<a | href= | https://x.ma/p?q=1 | >lien< | / | a>",
                 "<a | href=https | : | / | / | x | . | ma | / | p | ? | q=1>lien< | / | a>"},
        ChatCase{"“www.site.ma”, 'http://x.ma'", "“ | www.site.ma | ” | , | ' | http://x.ma | '",
                 "“www | . | site | . | ma” | , | ' | http://x.ma'"},
        ChatCase{"shof http://x.ma/v😂😂", "shof | http://x.ma/v | 😂😂", "shof | http://x.ma/v😂😂"},
        // A letter or digit before "http" or "www" keeps it an ordinary word.
        ChatCase{"chttp://x.ma awww.x", "chttp | : | / | / | x | . | ma | awww | . | x",
                 "chttp | : | / | / | x | . | ma | awww | . | x"},
        // An e-mail address keeps the dots and hyphens of its local part and its domain.
        ChatCase{"ahmed.benali@gmail.com.", "ahmed.benali@gmail.com | .",
                 "ahmed | . | benali@gmail.com | ."},
        ChatCase{"contact: s.el-idrissi@my-site.co.ma", "contact | : | s.el-idrissi@my-site.co.ma",
                 "contact | : | s | . | el | - | idrissi@my | - | site | . | co | . | ma"},
        // Two dots in a row or a dot before the "@" end the local part; a domain needs its dot.
        ChatCase{"a..b@x.ma c.@x.ma d@x", "a | . | . | b@x.ma | c | . | @x | . | ma | d@x",
                 "a | . | . | b@x.ma | c | . | @x | . | ma | d@x"},
        ChatCase{"😂ahmed@x.ma😂", "😂 | ahmed@x.ma | 😂", "😂ahmed@x.ma | 😂"}));

TEST(ChatTokenizer, OffsetsCountCodePoints) {
  const std::vector<Token> tokens = tokenize("زوين😂👍🏽 a.b@x.ma", Profile::kChat);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].char_offset, 0u);
  EXPECT_EQ(tokens[1].char_offset, 4u);
  EXPECT_EQ(tokens[2].char_offset, 8u);
  EXPECT_FALSE(tokens[1].is_punct);
}

// Each scanner looks at a character a bounded number of times, whatever the text repeats.
TEST(ChatTokenizer, RepeatedTrapsStayWhole) {
  const std::string dots = repeat("a.", 20000) + "@x";  // one long local part and no domain
  EXPECT_EQ(tokenize(dots, Profile::kChat).size(), 40001u);
  const std::string hrefs = repeat("=http://x.ma", 3);
  EXPECT_EQ(dump(tokenize(hrefs, Profile::kChat)), "= | http://x.ma=http://x.ma=http://x.ma");
}

TEST(ArabiziToArabic, ShortAndLongTextsAlike) {
  const Knowledge& k = shipped_knowledge();
  EXPECT_EQ(arabizi_to_arabic("Wach nta?", k, Profile::kReference), "واش نتا؟");
  EXPECT_EQ(arabizi_to_arabic(repeat("Wach nta? ", 100), k, Profile::kReference), [] {
    std::string out = "واش نتا؟";
    for (int i = 1; i < 100; ++i) out += " واش نتا؟";
    return out;
  }());
}

}  // namespace
}  // namespace lisanet
