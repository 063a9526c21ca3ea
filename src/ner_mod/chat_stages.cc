// The chat profile's entity stages. Chat names people and places in every script and spelling,
// with clitics glued on, and most words that can be a name are also ordinary words, so a name is
// tagged only where the gazetteer spells it exactly and, for a spelling that is also a common word,
// where the context says a name is meant: a title or a vocative before it, a family name after
// it, a capital letter in Latin script, a generic head (city, channel, team) or a preposition
// before a place. Spans hold names only: titles, heads and proclitics stay outside, and generic
// nouns (the hospital, a company) are no entity on their own.
#include <algorithm>
#include <string>
#include <vector>

#include "common/unicode_props.h"
#include "common/utf8.h"
#include "ner_mod/stages.h"
#include "ner_mod/triggers.h"

namespace lisanet {
namespace {

constexpr double kNameConfidence = 0.8;
constexpr double kCommonNameConfidence = 0.7;
constexpr double kTriggerConfidence = 0.85;
constexpr double kFollowerConfidence = 0.75;
// A person's name runs over at most this many tokens (first name, connector, family names).
constexpr std::size_t kLongestPerson = 4;

// Proclitics an Arabic-script name may carry, longest first: the conjunction before a
// preposition, the vocative, and the single-letter prepositions and conjunction.
constexpr std::string_view kArabicProclitics[] = {"وب", "ول", "وف", "يا", "ب", "ل", "ف", "و", "ن"};
// The northern "ن" (to: نطنجة) is read off places only.
constexpr std::string_view kPlaceOnlyProclitic = "ن";
// Latin-script prepositions written against a name (lcasa, fmarrakech, bnador, wrabat).
constexpr char kLatinProclitics[] = {'l', 'f', 'b', 'w'};
constexpr std::string_view kArticle = "ال";
constexpr std::string_view kAnd = "و";
constexpr std::string_view kVocative = "يا";
// Sentence ends: a capital letter after them is the writer's habit, not a name's.
constexpr std::string_view kSentenceEnds[] = {".", "!", "?", "؟", "…"};

template <std::size_t N>
bool is_one_of(std::string_view word, const std::string_view (&words)[N]) {
  return std::find(std::begin(words), std::end(words), word) != std::end(words);
}
// A French rank above which a Latin spelling is also an everyday word (a city called like a
// frequent word: "safi" is "enough").
constexpr std::uint16_t kFrequentLatinRank = 1000;

// What the stages know of one token beyond its text.
enum TokenBit : std::uint8_t {
  kLatin = 1,      // its first letter is a Latin letter
  kCapital = 2,    // Latin, first letter upper case, not all in capitals
  kHasLetter = 4,  // holds a letter (not only digits, punctuation, emoji)
};

bool is_latin_letter(char32_t c) { return is_ascii_letter(c) || (c >= 0xC0 && c <= 0x24F); }
bool is_latin_upper(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

// A name the gazetteer spells at a position: its tokens, the proclitic left outside, and the names.
struct Match {
  std::size_t tokens = 0;
  std::uint8_t clitic_points = 0;  // code points of the proclitic at the start of the first token
  std::string_view clitic;         // that proclitic ("" for none)
  std::span<const ChatName> names;
};

class ChatNames {
 public:
  ChatNames(const Tokens& tokens, Slots slots, std::int32_t& counter)
      : tokens_(tokens),
        slots_(slots),
        counter_(counter),
        chat_(chat_tables(tokens.knowledge())),
        gazetteer_(chat_.gazetteer) {
    const std::size_t n = tokens.size();
    spans_.reserve(n);
    bits_.reserve(n);
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i) total += tokens.text(i).size();
    keys_.reserve(total);
    for (std::size_t i = 0; i < n; ++i) add_key(tokens.text(i));
    context_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) context_.push_back(context_bits(key(i)));
  }

  void run() {
    tag_triggers();
    tag_names();
  }

 private:
  // ---- the tokens

  // The context lists of a word; a head or a title is found through a one-letter proclitic too
  // (بمدينة, لقناة, وسيدي).
  std::uint32_t context_bits(std::string_view k) const {
    constexpr std::uint32_t kThroughClitic =
        kPersonTitles | kKinshipTerms | kPlaceHeads | kMediaHeads | kClubHeads;
    const std::uint32_t bits = chat_.context_words.bits_of(k);
    if (bits != 0 || k.size() < 6) return bits;
    for (const std::string_view p : {"ب", "ل", "ف", "و"}) {
      if (k.starts_with(p)) return chat_.context_words.bits_of(k.substr(p.size())) & kThroughClitic;
    }
    return 0;
  }

  std::string_view key(std::size_t i) const {
    return std::string_view(keys_).substr(spans_[i].first, spans_[i].second);
  }
  bool has(std::size_t i, TokenBit bit) const { return (bits_[i] & bit) != 0; }
  bool has_letter(std::size_t i) const { return i < tokens_.size() && has(i, kHasLetter); }
  bool context(std::size_t i, std::uint32_t lists) const {
    return i < tokens_.size() && (context_[i] & lists) != 0;
  }
  bool free(std::size_t i) const { return i < tokens_.size() && slots_[i].empty(); }
  bool has_label(std::size_t i, std::string_view label) const {
    return slots_[i].label && *slots_[i].label == label;
  }

  // Phones with a Persian or Urdu keyboard type yeh and kaf as U+06CC and U+06A9 (هیت رادیو);
  // the lists spell them the Arabic way.
  static constexpr char32_t arabic_letter(char32_t c) {
    return c == U'\u06CC' ? U'\u064A' : c == U'\u06A9' ? U'\u0643' : c;
  }

  // The token as the gazetteer is probed: Latin letters in lower case, Persian yeh and kaf as the
  // Arabic letters, and a letter written three or more times in a row once (رياااان, salaaam); a
  // doubled letter stays.
  void add_key(std::string_view text) {
    const std::size_t start = keys_.size();
    std::uint8_t bits = 0;
    bool first_letter = true, all_upper = true, any_lower = false;
    char32_t prev = 0;
    int run = 0;
    std::size_t i = 0;
    while (i < text.size()) {
      char32_t c = arabic_letter(next_code_point(text, i));
      const bool letter = is_alphabetic(c);
      if (letter) {
        bits |= kHasLetter;
        const bool latin = is_latin_letter(c);
        const bool upper = latin && is_latin_upper(c);
        if (first_letter) {
          if (latin) bits |= kLatin;
          if (upper) bits |= kCapital;
          first_letter = false;
        }
        if (upper) {
          c += 0x20;
        } else {
          all_upper = false;
          any_lower = any_lower || latin;
        }
      }
      if (letter && c == prev) {
        ++run;
        continue;
      }
      if (run == 2) append_utf8(keys_, prev);  // a doubled letter stays doubled
      prev = letter ? c : 0;
      run = 1;
      append_utf8(keys_, c);
    }
    if (run == 2) append_utf8(keys_, prev);
    // A word all in capitals (BRAVO) says nothing about names; a one-letter one does.
    if (all_upper && !any_lower && code_point_count(text) > 1) bits &= ~kCapital;
    spans_.emplace_back(start, keys_.size() - start);
    bits_.push_back(bits);
  }

  // Boundary words, punctuation and tokens without a letter (emoji, digits) end every span.
  bool stops(std::size_t i) const {
    return i >= tokens_.size() || is_boundary(tokens_.flags(i)) || !has(i, kHasLetter);
  }

  // A word no word list knows: the lexicon, the Darija and Standard Arabic lists, the Latin word
  // lists and the Arabizi dictionary. Names that no gazetteer has are words like that.
  bool unknown_word(std::size_t i) const {
    if (stops(i) || context_[i] != 0 || !tokens_.words()[i].entries.empty()) return false;
    const std::string_view k = key(i);
    if (has(i, kLatin)) return chat_.latin_words.find(k) == nullptr && !chat_.arabizi.find(k);
    return chat_.darija_words.find(k) == nullptr && !chat_.msa_words.contains(k);
  }

  // A word no list knows that may be a name after a name: it carries no conjunction and, in
  // Latin script, no digit (mou3adi is an Arabizi word).
  bool unknown_name(std::size_t i) const {
    if (!free(i) || !unknown_word(i) || key(i).starts_with(kAnd)) return false;
    return !has(i, kLatin) ||
           std::none_of(key(i).begin(), key(i).end(), [](char c) { return c >= '0' && c <= '9'; });
  }

  // A word read as an ordinal where a head says a name follows (قناة الأولى: the channel
  // Al Aoula, not "the first channel").
  bool ordinal_after_head(std::size_t i) const {
    return i > 0 && i < tokens_.size() && has_label(i, kLabelOrdinal) &&
           context(i - 1, kPlaceHeads | kMediaHeads | kClubHeads);
  }

  bool sentence_start(std::size_t i) const {
    return i == 0 || is_one_of(tokens_.text(i - 1), kSentenceEnds);
  }

  // A frequent French, English or Spanish word, or a Darija word in Arabizi that is not itself a
  // name (safi is "enough"; mohamed is محمد).
  bool everyday_latin(std::string_view k) const {
    if (const LatinWord* w = chat_.latin_words.find(k)) {
      for (std::size_t l = 0; l < kForeignLanguageCount; ++l) {
        if (w->rank[l] != 0 && w->rank[l] <= kFrequentLatinRank) return true;
      }
    }
    if (const std::string_view* arabic = chat_.arabizi.find(k)) {
      const std::span<const ChatName> names = gazetteer_.names(*arabic);
      return std::all_of(names.begin(), names.end(),
                         [](const ChatName& n) { return n.common_word; });
    }
    return false;
  }

  // ---- gazetteer look-ups

  // The names the w tokens from i spell, the first one's key starting at byte `skip` of it.
  std::span<const ChatName> spelled(std::size_t i, std::size_t w, std::size_t skip) {
    const std::string_view first = key(i).substr(skip);
    if (w == 1) return gazetteer_.names(first);
    if (!(gazetteer_.bits(first) & ChatGazetteer::kHead)) return {};
    return spelled_from_head(i, w, first);
  }
  // The same for a window of several tokens whose first key is known to open a spelling.
  std::span<const ChatName> spelled_from_head(std::size_t i, std::size_t w,
                                              std::string_view first) {
    joined_.assign(first);
    for (std::size_t k = i + 1; k < i + w; ++k) {
      joined_.push_back(' ');
      joined_ += key(k);
      if (joined_.size() > gazetteer_.longest_key_bytes()) return {};
    }
    return gazetteer_.names(joined_);
  }

  // The longest name spelled from token i, as written or after a proclitic; the article-less
  // form of a name listed without its article (اليوتيوب for يوتيوب) as a last resort. Tokens
  // already labelled are never part of a match.
  Match match_at(std::size_t i) {
    Match best;
    if (!(free(i) || ordinal_after_head(i)) || !has(i, kHasLetter)) return best;
    std::size_t reach = 1;
    while (reach < gazetteer_.longest_tokens() && free(i + reach) && !stops(i + reach)) ++reach;
    const std::string_view k = key(i);
    // A Latin preposition glued to a word is read off places and organizations only: "fadil" is
    // no "f" before "adil".
    const bool latin = has(i, kLatin);
    auto try_skip = [&](std::string_view first, std::string_view clitic) {
      // One probe gives the key's own names and whether it opens a spelling of several tokens.
      const ChatSpelling* own = gazetteer_.index().find(first);
      if (own == nullptr) return;
      const std::size_t longest = (own->bits & ChatGazetteer::kHead) ? reach : 1;
      for (std::size_t w = longest; w > best.tokens; --w) {
        const std::span<const ChatName> names =
            w == 1 ? gazetteer_.all_names().subspan(own->first, own->count)
                   : spelled_from_head(i, w, first);
        const bool place = any_label(names, NameLabel::kLoc, false);
        if (!names.empty() &&
            !(latin && !clitic.empty() && !place && !any_label(names, NameLabel::kOrg, false)) &&
            !(clitic == kPlaceOnlyProclitic && !place)) {
          best = Match{w, static_cast<std::uint8_t>(code_point_count(clitic)), clitic, names};
          return;
        }
      }
    };
    try_skip(k, {});
    if (latin) {
      for (const char c : kLatinProclitics) {
        if (k.size() > 3 && k[0] == c) try_skip(k.substr(1), k.substr(0, 1));
      }
    } else {
      for (const std::string_view p : kArabicProclitics) {
        // The rest is at least two letters: a proclitic never leaves a one-letter name.
        if (k.size() >= p.size() + 4 && k.starts_with(p)) try_skip(k.substr(p.size()), p);
      }
      // ل before the article takes its alef (للرباط, للدار البيضاء): the name is the one with
      // the article, the ل outside it.
      constexpr std::string_view kLam = "ل";
      if (best.tokens == 0 && k.size() >= 2 * kLam.size() + 4 && k.starts_with("لل")) {
        const std::string_view rest = k.substr(2 * kLam.size());
        if (gazetteer_.bits(rest) &
            (ChatGazetteer::kAfterArticle | ChatGazetteer::kHeadAfterArticle)) {
          with_article_.assign(kArticle);
          with_article_ += rest;
          try_skip(with_article_, kLam);
        }
      }
    }
    if (best.tokens == 0 && !has(i, kLatin) && k.starts_with(kArticle) &&
        k.size() >= kArticle.size() + 4) {
      const std::span<const ChatName> names = gazetteer_.names(k.substr(kArticle.size()));
      // Only organizations and countries take an article they are listed without (اليوتيوب,
      // الاوروغواي): "العلي" is no spelling of علي, nor "الفاس" (the axe) of فاس.
      const auto takes_article = [](const ChatName& n) {
        return n.label == NameLabel::kOrg || n.kind == NameKind::kCountry;
      };
      if (!names.empty() && std::all_of(names.begin(), names.end(), takes_article)) {
        best = Match{1, 0, {}, names};
      }
    }
    return best;
  }

  // The number of tokens of a person's name that continues at i: a connector and a name, or a
  // name that is not also a common word (only a family name or a public figure's when
  // `family_only`: "salam amine" greets Amine); 0 when none does.
  std::size_t family_name_at(std::size_t i, bool family_only = false) {
    if (!free(i) || stops(i) || key(i).starts_with(kAnd)) return 0;
    std::size_t connector = 0;
    if (context(i, kNameConnectors)) {
      connector = 1;
      if (!free(i + 1) || stops(i + 1)) return 0;
    }
    const std::size_t at = i + connector;
    for (std::size_t w = std::min(kLongestPerson, tokens_.size() - at); w >= 1; --w) {
      bool plain_person = false;
      for (const ChatName& name : spelled(at, w, 0)) {
        if (name.label == NameLabel::kPerson && !name.common_word &&
            (!family_only || name.kind != NameKind::kFirstName)) {
          plain_person = true;
        }
      }
      if (plain_person) return connector + w;
    }
    // After a connector any unknown word is a name (ابن بطوطة, ben salah).
    if (connector && unknown_word(at)) return 2;
    return 0;
  }

  // ---- the decision

  static bool any_label(std::span<const ChatName> names, NameLabel label, bool plain_only) {
    for (const ChatName& n : names) {
      if (n.label == label && (!plain_only || !n.common_word)) return true;
    }
    return false;
  }

  static std::string_view entity_label(NameLabel label) {
    switch (label) {
      case NameLabel::kPerson:
        return kEntityPerson;
      case NameLabel::kLoc:
        return kEntityLoc;
      case NameLabel::kOrg:
        return kEntityOrg;
    }
    return kEntityLoc;
  }

  // The label of the match at i, or nothing when the context does not say a name is meant.
  std::optional<NameLabel> decide(std::size_t i, const Match& m) {
    // A title before the bare name: "ختي لعزيزة" is "my dear sister", not a sister named Aziza.
    const bool title =
        i > 0 && m.clitic.empty() && context(i - 1, kPersonTitles | kKinshipTerms | kVocatives);
    const bool vocative = m.clitic == kVocative;
    const bool capital = has(i, kCapital) && !sentence_start(i);
    // The second of two names joined by "and" (عمر و رجاء, عمر ورجاء).
    const bool coordinated =
        (m.clitic == kAnd && i > 0 && has_label(i - 1, kEntityPerson)) ||
        (m.clitic.empty() && i > 1 && context(i - 1, kNameAnds) && has_label(i - 2, kEntityPerson));
    const bool latin = has(i, kLatin);
    // A preposition before it, or glued to it (بالرباط, lcasa); the conjunction is none.
    const bool preposition = (i > 0 && context(i - 1, kPlacePrepositions)) ||
                             (!m.clitic.empty() && m.clitic != kAnd && !vocative);
    const bool place_head = i > 0 && context(i - 1, kPlaceHeads);
    const bool org_head = i > 0 && context(i - 1, kMediaHeads | kClubHeads);
    // God's attributes after His name or a vocative (الله كريم, بالله العلي, يا لطيف, يا سلام)
    // call on God, not on a person.
    if (m.tokens == 1 && ((i > 0 && context(i - 1, kGodNames | kVocatives)) || vocative) &&
        (chat_.context_words.bits_of(key(i).substr(m.clitic.size())) & kGodAttributes)) {
      return std::nullopt;
    }
    const bool person_named = title || vocative || coordinated;
    const std::size_t after = i + m.tokens;
    // A family name after it, or a ruler's ordinal written in words (الحسن التاني).
    const bool family =
        any_label(m.names, NameLabel::kPerson, false) &&
        (family_name_at(after, true) > 0 || (has_letter(after) && context(after, kRegnalOrdinals)));
    // A Latin spelling that is an everyday word is a common word whatever the gazetteer says; one
    // of several words, when each of them is ("la réunion").
    bool everyday = latin;
    for (std::size_t t = i; t < after && everyday; ++t) {
      everyday = everyday_latin(key(t).substr(t == i ? m.clitic.size() : 0));
    }
    // The context first: it says which kind of name is meant.
    if ((person_named || family) && any_label(m.names, NameLabel::kPerson, false)) {
      return NameLabel::kPerson;
    }
    if (place_head && any_label(m.names, NameLabel::kLoc, false)) return NameLabel::kLoc;
    if (org_head && any_label(m.names, NameLabel::kOrg, false)) return NameLabel::kOrg;
    // A spelling of a name that is no common word.
    if (!everyday) {
      for (const ChatName& n : m.names) {
        if (!n.common_word) return n.label;
      }
    }
    // A common word needs evidence of its own kind.
    if (preposition && any_label(m.names, NameLabel::kLoc, false)) return NameLabel::kLoc;
    if (capital) return m.names.front().label;
    return std::nullopt;
  }

  void set_span(std::size_t from, std::size_t to, std::string_view label, double confidence,
                std::uint8_t clitic_points) {
    const std::int32_t g = counter_++;
    for (std::size_t k = from; k < to; ++k) slots_[k].set(label, confidence, g);
    slots_[from].clitic_points = clitic_points;
  }

  // Titled persons without a listed name: a title, then one word that no list knows (السي
  // بوعزة, doktor tazi), and a family name after it.
  // Returns the token after the name, or i + 1 when there is none.
  std::size_t tag_titled_unknown(std::size_t i) {
    if (i == 0 || !context(i - 1, kPersonTitles) || !unknown_name(i)) return i + 1;
    const std::size_t end = i + 1 + family_name_at(i + 1);
    set_span(i, end, kEntityPerson, kCommonNameConfidence, 0);
    return end;
  }

  void tag_names() {
    const std::size_t n = tokens_.size();
    for (std::size_t i = 0; i < n;) {
      const Match m = match_at(i);
      if (m.tokens == 0) {
        i = tag_titled_unknown(i);
        continue;
      }
      const std::optional<NameLabel> label = decide(i, m);
      if (!label) {
        ++i;
        continue;
      }
      std::size_t end = i + m.tokens;
      std::size_t start = i;
      if (*label == NameLabel::kPerson) {
        // Some listed spellings hold a title (الملك محمد السادس, le roi): it stays outside.
        while (start < end && (context(start, kPersonTitles | kKinshipTerms) ||
                               (start + 1 < end && context(start, kTitleArticles) &&
                                context(start + 1, kPersonTitles)))) {
          ++start;
        }
        if (start == end) {  // a title alone: the name may follow it
          ++i;
          continue;
        }
        // "أمين رغيب", "fatima zahra", "ابن بطوطة": the family names join the first name, and
        // so does one word no list knows where it ends the clause (رشيد رافيق 😊) or is
        // capitalised after a capitalised name (Hassan Fad); elsewhere such a word is as likely
        // a verb the lists lack (محمد تقبل الله).
        bool unknown_taken = false;
        while (end - start < kLongestPerson) {
          std::size_t more = family_name_at(end);
          if (more == 0 && !unknown_taken && end < tokens_.size() &&
              ((has(start, kCapital) && has(end, kCapital)) || stops(end + 1)) &&
              unknown_name(end)) {
            more = 1;
            unknown_taken = true;
          }
          if (more == 0 || end + more - start > kLongestPerson) break;
          end += more;
        }
        // A ruler's ordinal (محمد السادس, hassan 2), even when it was read as a number.
        if (end < tokens_.size() && context(end, kRegnalOrdinals) &&
            (slots_[end].empty() || slots_[end].label != kEntityPerson)) {
          ++end;
        }
      }
      const bool common = std::all_of(m.names.begin(), m.names.end(),
                                      [](const ChatName& x) { return x.common_word; });
      set_span(start, end, entity_label(*label), common ? kCommonNameConfidence : kNameConfidence,
               start == i ? m.clitic_points : 0);
      i = end;
    }
  }

  // ---- organizations, facilities, events and streets, by their trigger words

  // The tokens of a named head from i: a gazetteer name (with a ruler's ordinal), a name after
  // "son of" (مستشفى ابن سينا), or a word no list knows when `unknown` allows it or it is a
  // capitalised Latin word. 0 for none; `place` says whether the name is a place's.
  std::size_t named_head_at(std::size_t i, bool unknown, bool& place) {
    place = false;
    if (!free(i) || stops(i)) return 0;
    if (context(i, kNameConnectors)) return family_name_at(i);
    const Match m = match_at(i);
    if (m.tokens > 0 && m.clitic.empty()) {
      place = any_label(m.names, NameLabel::kLoc, false) &&
              !any_label(m.names, NameLabel::kPerson, false);
      return m.tokens + (context(i + m.tokens, kRegnalOrdinals) ? 1 : 0);
    }
    return (unknown || (has(i, kCapital) && !sentence_start(i))) && unknown_name(i) ? 1 : 0;
  }

  // An organization word and its one or two definite followers (وزارة الصحة, منظمة الصحة
  // العالمية) or a named head; a verb, a function word or an emoji ends it, and an organization
  // word with nothing after it (شركة, the company) is no entity.
  void tag_organizations() {
    const std::size_t n = tokens_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!free(i) || !is_org_word(tokens_.flags(i)) || match_at(i).tokens > 0) continue;
      std::size_t end = i + 1;
      while (end < n && end - i <= 2 && free(end) && !stops(end) &&
             !is_org_word(tokens_.flags(end))) {
        bool place = false;
        const std::size_t head = named_head_at(end, false, place);
        if (head > 0) {
          end += head;
          continue;
        }
        if (!key(end).starts_with(kArticle) || context(end, kPersonTitles)) break;
        ++end;
      }
      if (end == i + 1) continue;
      set_span(i, end, kEntityOrg, kTriggerConfidence, 0);
      slots_[i].confidence = kTriggerConfidence;
      for (std::size_t k = i + 1; k < end; ++k) slots_[k].confidence = kFollowerConfidence;
      i = end - 1;
    }
  }

  // A trigger word and the named head after it (مطار محمد الخامس, شارع الحسن الثاني, عيد
  // العرش is not named: no entity); the head is the entity's name, the trigger part of it.
  // A place after a facility word names where it is, not the facility (محطة القاهرة): the place
  // alone is the entity, tagged later. `unknown`: a word no list knows may be the name.
  void tag_headed(bool (*is_trigger)(TriggerFlags), std::string_view label, bool unknown) {
    const std::size_t n = tokens_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!free(i) || !is_trigger(tokens_.flags(i)) || context(i, kPlaceHeads) ||
          match_at(i).tokens > 0) {
        continue;
      }
      bool place = false;
      const std::size_t head = named_head_at(i + 1, unknown, place);
      if (head == 0 || place) continue;
      set_span(i, i + 1 + head, label, kTriggerConfidence, 0);
      i += head;
    }
  }

  // Whether the head at i is the last word of a listed name of several words (هيت راديو, تمازيغت
  // تيفي): it belongs to that name and says nothing of the word after it.
  bool ends_listed_name(std::size_t i) {
    const std::size_t reach = std::min(i, gazetteer_.longest_tokens() - 1);
    for (std::size_t j = i - reach; j < i; ++j) {
      if (match_at(j).tokens == i - j + 1) return true;
    }
    return false;
  }

  // A generic head before a name that the head makes certain (مدينة الجديدة, قناة الأولى): the
  // name alone is the entity.
  void tag_after_heads() {
    const std::size_t n = tokens_.size();
    for (std::size_t i = 1; i < n; ++i) {
      if (!context(i - 1, kPlaceHeads | kMediaHeads) || !free(i)) continue;
      if (match_at(i).tokens > 0 || !unknown_word(i)) continue;  // names are tag_names' work
      if (ends_listed_name(i - 1)) continue;
      set_span(i, i + 1, context(i - 1, kPlaceHeads) ? kEntityLoc : kEntityOrg,
               kCommonNameConfidence, 0);
    }
  }

  // A word that begins a name and the name after it: a kunya (أبو بكر) is a person, an Aït,
  // a wadi or a mountain (آيت ملول, وادي درعة) a place; the first word is part of the name.
  void tag_name_heads() {
    const std::size_t n = tokens_.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (!free(i) || !context(i, kKunyaWords | kPlaceNameHeads) || match_at(i).tokens > 0) {
        continue;
      }
      bool place = false;
      const std::size_t head = named_head_at(i + 1, true, place);
      if (head == 0) continue;
      set_span(i, i + 1 + head, context(i, kKunyaWords) ? kEntityPerson : kEntityLoc,
               kCommonNameConfidence, 0);
      i += head;
    }
  }

  void tag_triggers() {
    tag_name_heads();
    tag_headed(is_facility_trigger, kEntityFacility, false);
    tag_headed(is_event_word, kEntityEvent, false);
    tag_headed(is_street_trigger, kEntityLoc, false);
    tag_organizations();
    tag_after_heads();
  }

  const Tokens& tokens_;
  Slots slots_;
  std::int32_t& counter_;
  const ChatKnowledge& chat_;
  const ChatGazetteer& gazetteer_;
  std::string keys_;
  std::vector<std::pair<std::size_t, std::size_t>> spans_;
  std::vector<std::uint8_t> bits_;
  std::vector<std::uint32_t> context_;
  std::string joined_;
  std::string with_article_;  // a key after "لل" with its article back (للرباط: الرباط)
};

}  // namespace

void run_chat_stages(const Tokens& tokens, Slots slots, std::int32_t& counter) {
  ChatNames(tokens, slots, counter).run();
  tag_misc(tokens, slots, counter);
}

}  // namespace lisanet
