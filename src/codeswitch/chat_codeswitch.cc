// The chat profile's code-switch analysis: every chat token of the phrase, in order, with the
// phrase's own offsets. Whatever a token is read as (a Latin-script word as Arabizi Darija), it is
// read alone, so the result has exactly the tokens of the chat tokenizer.
#include <string>
#include <vector>

#include "codeswitch/codeswitch.h"
#include "common/utf8.h"
#include "router/router.h"
#include "script/arabizi.h"
#include "script/script.h"
#include "semantics/semantics.h"
#include "tokenizer/tokenizer.h"

namespace lisanet {
namespace {

constexpr Profile kChat = Profile::kChat;

bool has_ascii_letter(std::string_view text) {
  for (const char c : text) {
    if (is_ascii_letter(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

bool is_punct_token(std::string_view text) {
  if (text.empty()) return false;
  std::size_t i = 0;
  return is_punct_char(next_code_point(text, i)) && i == text.size();
}

// Each token read as Arabizi: a word with a Latin letter is converted on its own and looked up
// under its Arabic-script spelling, which becomes its token text; every other token is read as it
// stands. The semantic labels are those of the readings' texts. readings[i] reads routing[i] and
// keeps its index and offset.
std::vector<WordAnalysis> arabizi_readings(std::span<const WordAnalysis> routing,
                                           const Knowledge& knowledge) {
  const RouterOptions options;
  std::vector<WordAnalysis> readings;
  readings.reserve(routing.size());
  for (const WordAnalysis& record : routing) {
    if (is_punct_token(record.token)) {  // marked by the tokenizer, as route_words marks it
      readings.push_back(record);
      continue;
    }
    const std::string spelling = has_ascii_letter(record.token)
                                     ? arabizi_to_arabic(record.token, knowledge, kChat)
                                     : record.token;
    WordAnalysis& reading = readings.emplace_back(lookup_word(
        knowledge, kChat, spelling, options.disable_lexicon, options.disable_morphology));
    reading.index = record.index;
    reading.char_offset = record.char_offset;
  }
  add_semantic_labels(readings, knowledge, kChat, options);
  return readings;
}

}  // namespace

CodeSwitchResult identify_chat_languages(std::string_view phrase, const Knowledge& knowledge) {
  const std::vector<WordAnalysis> routing = route_words(knowledge, kChat, phrase, RouterOptions{});
  const Script script = detect_script(phrase);
  if (script == Script::kLatin || script == Script::kMixed) {
    // The reference's decision for the whole phrase, taken over the tokens read one by one.
    const std::vector<WordAnalysis> readings = arabizi_readings(routing, knowledge);
    const double found_phrase = found_share(routing);
    const double found_converted = found_share(readings);
    if ((has_digit_2_to_9(phrase) || (found_converted >= 0.5 && found_phrase < 0.2)) &&
        found_converted > found_phrase) {
      return language_result(readings, routing);
    }
  }
  return language_result(routing, routing);
}

}  // namespace lisanet
