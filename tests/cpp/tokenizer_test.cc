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
