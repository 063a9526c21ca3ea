#include "script/arabizi.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/embedded.h"

namespace lisanet {
namespace {

struct BadDocument {
  const char* name;
  std::string text;
};

void PrintTo(const BadDocument& d, std::ostream* os) { *os << d.name; }

class BadArabiziDocument : public ::testing::TestWithParam<BadDocument> {};

// A broken document must not take the converter down: the dictionary is empty and the letter
// rules do all the work.
TEST_P(BadArabiziDocument, GivesAnEmptyDictionary) {
  EXPECT_EQ(build_arabizi_dictionary(GetParam().text).size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, BadArabiziDocument,
    ::testing::Values(BadDocument{"empty", ""}, BadDocument{"blank", " \r\n"},
                      BadDocument{"truncated", "{\"3la\": \"على\", \"wach\": "},
                      BadDocument{"trailing_text", "{\"3la\": \"على\"} x"},
                      BadDocument{"second_object", "{\"3la\": \"على\"}{\"wach\": \"واش\"}"},
                      BadDocument{"trailing_comma", "{\"3la\": \"على\",}"},
                      BadDocument{"array", "[\"3la\", \"على\"]"}, BadDocument{"string", "\"3la\""},
                      BadDocument{"invalid_utf8", "{\"3la\": \"\xC3\x28\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArabiziDictionary, TrailingWhiteSpaceIsAccepted) {
  const ArabiziDictionary d = build_arabizi_dictionary("{\"3la\": \"على\"}\r\n \t");
  ASSERT_NE(d.find("3la"), nullptr);
  EXPECT_EQ(*d.find("3la"), "على");
}

TEST(ArabiziDictionary, SkipsMembersThatAreNotStrings) {
  const ArabiziDictionary d = build_arabizi_dictionary(
      R"({"a": "ا", "n": 3, "o": {"x": "y"}, "l": ["ل"], "z": null, "b": true, "w": "و"})");
  EXPECT_EQ(d.size(), 2u);
  EXPECT_EQ(*d.find("w"), "و");
  EXPECT_EQ(d.find("n"), nullptr);
  EXPECT_EQ(d.find("l"), nullptr);
}

TEST(ArabiziDictionary, KeyGivenTwiceKeepsItsLastValue) {
  const ArabiziDictionary d = build_arabizi_dictionary(R"({"wach": "x", "wach": "واش"})");
  EXPECT_EQ(d.size(), 1u);
  EXPECT_EQ(*d.find("wach"), "واش");
}

std::string numbered(int i) {
  std::string word = "w";
  word += std::to_string(i);
  return word;
}

TEST(ArabiziDictionary, GrowsPastItsFirstTable) {
  ArabiziDictionary d;
  for (int i = 0; i < 1000; ++i) d.insert(numbered(i), std::to_string(i));
  d.insert("w7", "seven");
  EXPECT_EQ(d.size(), 1000u);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_NE(d.find(numbered(i)), nullptr) << i;
    EXPECT_EQ(*d.find(numbered(i)), i == 7 ? "seven" : std::to_string(i));
  }
  EXPECT_EQ(d.find("w1000"), nullptr);
  EXPECT_EQ(d.find("w"), nullptr);
}

TEST(ArabiziDictionary, LooksUpWholeWordsExactly) {
  const ArabiziDictionary d = build_arabizi_dictionary(R"({"wach": "واش"})");
  EXPECT_NE(d.find("wach"), nullptr);
  EXPECT_EQ(d.find("Wach"), nullptr);
  EXPECT_EQ(d.find("wac"), nullptr);
  EXPECT_EQ(d.find(std::string_view("wach\0", 5)), nullptr);
}

TEST(ArabiziDictionary, EmbeddedDocumentIsComplete) {
  ASSERT_TRUE(embedded_document("arabizi.json").has_value());
  EXPECT_EQ(arabizi_dictionary().size(), 427u);
  EXPECT_EQ(&arabizi_dictionary(), &arabizi_dictionary());
  ASSERT_NE(arabizi_dictionary().find("3la"), nullptr);
  EXPECT_EQ(*arabizi_dictionary().find("3la"), "على");
}

}  // namespace
}  // namespace lisanet
