// Malformed UTF-8: the core's entry points take any bytes. Every decoder must stop at the end of
// its input, keep every byte, and give for valid text exactly what it gave before.
#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "case_names.h"
#include "codeswitch/codeswitch.h"
#include "common/knowledge.h"
#include "common/profile.h"
#include "knowledge_fixture.h"
#include "ner_mod/ner.h"
#include "router/router.h"
#include "script/arabizi.h"
#include "script/normalize.h"
#include "script/normalize_arabic.h"
#include "script/script.h"
#include "tokenizer/tokenizer.h"

namespace lisanet {
namespace {

using testing::CaseNameOf;

std::vector<char32_t> units(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) out.push_back(next_code_point(s, i));
  return out;
}

struct DecodeCase {
  std::string bytes;
  std::vector<char32_t> units;
};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, WellFormedSequencesOrOneEscapedBytePerUnit) {
  const DecodeCase& c = GetParam();
  // The text as its own heap block, so that AddressSanitizer sees a read past its end.
  const std::vector<char> heap(c.bytes.begin(), c.bytes.end());
  const std::string_view text(heap.data(), heap.size());
  EXPECT_EQ(units(text), c.units);
  // Encoded anew, each malformed byte is one U+FFFD: the result is valid UTF-8.
  std::string back;
  std::string expected;
  for (char32_t u : units(text)) {
    append_utf8(back, u);
    append_utf8(expected, is_escaped_byte(u) ? kReplacementCharacter : u);
  }
  EXPECT_EQ(back, expected);
  EXPECT_EQ(units(back).size(), c.units.size());
  std::size_t total = 0;
  for (char32_t u : c.units) total += utf8_length(u);
  EXPECT_EQ(total, c.bytes.size());
}

constexpr char32_t esc(unsigned char b) { return escaped_byte(b); }

INSTANTIATE_TEST_SUITE_P(
    Bytes, Decode,
    ::testing::Values(
        DecodeCase{"a\u0633\u20AC\U0001F600", {U'a', 0x0633, 0x20AC, 0x1F600}},
        // Sequences cut short by the end of the text.
        DecodeCase{"a\xD8", {U'a', esc(0xD8)}}, DecodeCase{"\xE8\xE8", {esc(0xE8), esc(0xE8)}},
        DecodeCase{"\xE2\x82", {esc(0xE2), esc(0x82)}},
        DecodeCase{"\xF0\x9F\x98", {esc(0xF0), esc(0x9F), esc(0x98)}},
        // A lead byte whose sequence is interrupted keeps the byte that interrupts it.
        DecodeCase{"\xD8"
                   "a",
                   {esc(0xD8), U'a'}},
        DecodeCase{"\xE2\x82"
                   "a",
                   {esc(0xE2), esc(0x82), U'a'}},
        // Stray continuation bytes, overlong forms, surrogates, beyond U+10FFFF, bytes never used.
        DecodeCase{"\x80\xBF", {esc(0x80), esc(0xBF)}},
        DecodeCase{"\xC0\xAF", {esc(0xC0), esc(0xAF)}},
        DecodeCase{"\xE0\x80\xAF", {esc(0xE0), esc(0x80), esc(0xAF)}},
        DecodeCase{"\xED\xA0\x80", {esc(0xED), esc(0xA0), esc(0x80)}},
        DecodeCase{"\xF4\x90\x80\x80", {esc(0xF4), esc(0x90), esc(0x80), esc(0x80)}},
        DecodeCase{"\xFF\xFE", {esc(0xFF), esc(0xFE)}}),
    CaseNameOf(&DecodeCase::bytes));

// Texts that end in the middle of a sequence or hold bytes that begin none. Each is placed in a
// heap block of exactly its size: a decoder that reads one byte too far is caught by the sanitizer
// build of these tests, and one that loses track of the bytes gives tokens outside the text.
const std::vector<std::string>& malformed_texts() {
  static const std::vector<std::string> texts = {
      std::string(14, 'a') + "\xE8\xE8",
      "\xD8",
      "wach \xD9",
      "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xF0\x9F\x98",
      "\x80 3la \xBF\xBF,",
      "ali@mail.test \xE2\x82",
      "06 12 34 56 78\xC3",
      "\xC0\xAF\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xFF",
      // More units than lead bytes, past the stack buffer of a chat line.
      std::string(300, '\x80') + "\xD8\xB3 \xE8",
      std::string(100, ' ') + "\x85" + std::string(100, ' '),
  };
  return texts;
}

class MalformedText : public ::testing::TestWithParam<std::tuple<std::string, Profile>> {
 protected:
  void SetUp() override {
    const std::string& text = std::get<0>(GetParam());
    heap_.assign(text.begin(), text.end());
  }
  std::string_view text() const { return {heap_.data(), heap_.size()}; }
  Profile profile() const { return std::get<1>(GetParam()); }
  const Knowledge& knowledge() const { return shipped_knowledge_of(profile()); }

 private:
  std::vector<char> heap_;
};

TEST_P(MalformedText, TokensAreTheTextsOwnBytesInOrder) {
  const std::string_view t = text();
  std::size_t byte = 0;
  std::uint64_t offset = 0;
  for (const Token& token : tokenize(t, profile())) {
    ASSERT_FALSE(token.text.empty());
    const std::size_t at = t.find(token.text, byte);
    ASSERT_NE(at, std::string_view::npos) << token.text;
    offset += units(t.substr(byte, at - byte)).size();
    EXPECT_EQ(token.char_offset, offset) << token.text;
    offset += units(token.text).size();
    byte = at + token.text.size();
  }
}

TEST_P(MalformedText, NormalizationShowsEveryMalformedByteAsAReplacementCharacter) {
  const std::string_view t = text();
  std::size_t malformed = 0;
  for (char32_t u : units(t)) malformed += is_escaped_byte(u);
  // No rule removes or collapses U+FFFD, and no malformed byte is White_Space to be trimmed.
  for (const std::string& out :
       {normalize_arabic(t, profile()), arabizi_to_arabic(t, knowledge(), profile())}) {
    std::size_t replaced = 0;
    for (char32_t u : units(out)) {
      EXPECT_FALSE(is_escaped_byte(u)) << out;
      replaced += u == kReplacementCharacter;
    }
    EXPECT_EQ(replaced, malformed) << out;
  }
  detect_script(t);
  normalize(t, knowledge(), profile());
}

TEST_P(MalformedText, AnalysesRunToTheEnd) {
  const std::string_view t = text();
  const std::vector<WordAnalysis> routed = route_words(knowledge(), profile(), t, RouterOptions{});
  EXPECT_EQ(routed.size(), tokenize(t, profile()).size());
  identify_languages(t, knowledge(), profile());
  const std::size_t total = units(t).size();
  for (const NerEntity& entity :
       recognize_entities(t, NerOptions{}, knowledge(), profile()).entities) {
    EXPECT_LE(entity.start, entity.end);
    EXPECT_LE(entity.end, total);
  }
}

INSTANTIATE_TEST_SUITE_P(Bytes, MalformedText,
                         ::testing::Combine(::testing::ValuesIn(malformed_texts()),
                                            ::testing::Values(Profile::kReference, Profile::kChat)),
                         [](const auto& info) {
                           return "Text" + std::to_string(info.index / 2) +
                                  (std::get<1>(info.param) == Profile::kChat ? "Chat"
                                                                             : "Reference");
                         });

}  // namespace
}  // namespace lisanet
