// The library's knowledge: the master lexicon, the Arabizi dictionary, the gazetteers and the fixed
// word lists of the semantic recognizers and the entity triggers, as constant tables, and the
// accessors of the shipped ones. The shipped tables are validated and laid out at build time from
// the documents of data/ (tools/gen_knowledge.py), so they are ready before the first call and
// nothing is parsed or allocated at run time. Every type here is a view: tests build small fixture
// tables over storage of their own and pass them wherever the shipped knowledge would go.
//
// Constants are named by one rule: a fixed list that a document of data/ or the contract names
// keeps that name, in UPPER_CASE (CURRENCY_WORDS, TITLE_WORDS, SEED_LABELS, NAME_PREFIXES); every
// other constant, a single label or word among them, is kCamelCase (kLabelPunct, kEmptySlot).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace lisanet {

// FNV-1a: the hash the build lays the tables out with, and the one every look-up probes with.
constexpr std::uint64_t fnv1a(std::string_view s) {
  std::uint64_t h = 0xCBF29CE484222325u;
  for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  return h;
}

// The filter bit of a key: its length and first eight bytes (as a little-endian number), mixed;
// a table takes as many of the top bits as its filter needs. `start` holds at least the key's
// first eight bytes (all of it when shorter), so a caller that builds a key can test the filter
// before writing the rest.
inline std::uint64_t filter_hash(std::string_view start, std::size_t size) {
  std::uint64_t head = 0;
  if (std::endian::native == std::endian::little && start.size() >= sizeof head) {
    std::memcpy(&head, start.data(), sizeof head);  // a fixed size: one load, no call
  } else {
    for (std::size_t i = 0; i < start.size() && i < sizeof head; ++i) {
      head |= std::uint64_t{static_cast<unsigned char>(start[i])} << (8 * i);
    }
  }
  return (head ^ (size * 0x9E3779B97F4A7C15u)) * 0xBF58476D1CE4E5B9u;
}
inline std::uint64_t filter_hash(std::string_view key) { return filter_hash(key, key.size()); }

// A slot that holds no key.
inline constexpr std::uint32_t kEmptySlot = 0xFFFFFFFF;

// A read-only map from byte strings to values, laid out by its builder: keys[i] maps to values[i],
// and `slots` (a power of two long, never full) holds each key's index at the first free slot from
// fnv1a(key) on, probing linearly. Nearly every probe misses (most words are in no table, and the
// router probes many candidate stems), so `filter`, a power of two of 64-bit words, holds one bit
// per key at filter_hash(key): a clear bit answers a miss without hashing the word or reading a
// slot. A hit hashes once and usually reads one slot.
template <typename Value>
class StringTable {
 public:
  constexpr StringTable() = default;
  // filter: at least one word. longest: the byte length of the longest key; longer words cannot
  // match and are not hashed.
  constexpr StringTable(std::span<const std::string_view> keys, std::span<const Value> values,
                        std::span<const std::uint32_t> slots, std::span<const std::uint64_t> filter,
                        std::size_t longest)
      : keys_(keys),
        values_(values),
        slots_(slots),
        filter_(filter),
        filter_shift_(64 - std::countr_zero(filter.size() * 64)),
        longest_(longest) {}

  // Whether a key of `size` bytes that starts with `start` (its first eight bytes, or all of it)
  // may be here: false when find() would miss without looking further.
  bool may_hold(std::string_view start, std::size_t size) const {
    if (size > longest_ || slots_.empty()) return false;
    const std::uint64_t bit = filter_hash(start, size) >> filter_shift_;
    return ((filter_[bit / 64] >> (bit % 64)) & 1) != 0;
  }

  // The value of exactly this key (byte for byte), or null. No allocation.
  const Value* find(std::string_view key) const {
    if (!may_hold(key, key.size())) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = fnv1a(key) & mask;; s = (s + 1) & mask) {
      const std::uint32_t index = slots_[s];
      if (index == kEmptySlot) return nullptr;
      if (keys_[index] == key) return &values_[index];
    }
  }
  std::size_t size() const { return keys_.size(); }
  std::size_t longest_key_bytes() const { return longest_; }
  // Every key, and its value at the same position, in no particular order.
  std::span<const std::string_view> keys() const { return keys_; }
  std::span<const Value> values() const { return values_; }

 private:
  std::span<const std::string_view> keys_;
  std::span<const Value> values_;
  std::span<const std::uint32_t> slots_;
  std::span<const std::uint64_t> filter_;
  int filter_shift_ = 0;
  std::size_t longest_ = 0;
};

// One reading of a headword of the master lexicon.
struct Entry {
  std::string_view lang;                       // "darija", "fr", "en" or "es" in the shipped data
  std::optional<std::string_view> latin_word;  // the loanword in Latin script; absent for Darija
  double prob;                                 // share of this reading among the headword's, in %
  std::string_view category;                   // topical category
};

// A headword's readings: a run of the lexicon's entry array.
struct EntryRange {
  std::uint32_t first;
  std::uint32_t count;
};

// The master lexicon: Arabic-script headword -> its ordered readings.
class MasterLexicon {
 public:
  constexpr MasterLexicon() = default;
  constexpr MasterLexicon(StringTable<EntryRange> headwords, std::span<const Entry> entries)
      : headwords_(headwords), entries_(entries) {}

  // The readings of exactly this headword (possibly none: a headword may list no reading), or
  // nothing when it is no headword. No allocation.
  std::optional<std::span<const Entry>> find(std::string_view headword) const {
    const EntryRange* range = headwords_.find(headword);
    if (range == nullptr) return std::nullopt;
    return entries_.subspan(range->first, range->count);
  }
  // Byte length of the longest headword: longer candidates cannot match and need no probe.
  std::size_t longest_headword_bytes() const { return headwords_.longest_key_bytes(); }
  std::size_t size() const { return headwords_.size(); }
  const StringTable<EntryRange>& headwords() const { return headwords_; }
  std::span<const Entry> entries() const { return entries_; }

 private:
  StringTable<EntryRange> headwords_;
  std::span<const Entry> entries_;
};

// Arabizi word (lower case) -> its Arabic-script spelling.
class ArabiziDictionary {
 public:
  constexpr ArabiziDictionary() = default;
  constexpr explicit ArabiziDictionary(StringTable<std::string_view> words) : words_(words) {}

  // The spelling of exactly this word (byte for byte), or null. No allocation.
  const std::string_view* find(std::string_view word) const { return words_.find(word); }
  std::size_t size() const { return words_.size(); }
  const StringTable<std::string_view>& words() const { return words_; }

 private:
  StringTable<std::string_view> words_;
};

// PERSON_NAMES, PLACE_NAMES and the three sets of NATIONALITY_TERMS, in one index whose bits say
// which sets hold a string, and in which form.
struct Gazetteers {
  enum Bit : std::uint8_t {
    kPerson = 1,
    kPlace = 2,
    kPlaceAfterArticle = 4,  // "ال" + this string is a place
    kPlaceHead = 8,          // the first word of a place name of several words
    kNationality = 16,
    kLanguage = 32,
    kReligion = 64,
  };
  StringTable<std::uint8_t> index;
  std::size_t person_count = 0;  // distinct entries of each set
  std::size_t place_count = 0;
  std::size_t nationality_count = 0;
  std::size_t language_count = 0;
  std::size_t religion_count = 0;
  std::size_t longest_place_bytes = 0;  // of the place names of several words

  // The bits of exactly this string; 0 for a string in no set.
  std::uint8_t bits(std::string_view word) const {
    const std::uint8_t* found = index.find(word);
    return found == nullptr ? 0 : *found;
  }
};

// One fixed word list of a document, named as the document names it.
struct NamedWordList {
  std::string_view name;
  std::span<const std::string_view> words;  // as written, in order
};

// Fixed word lists of one document: every word with its bits (which lists hold it, and in which
// form: the generator's emitter for the document decides), and each list as written.
class WordLists {
 public:
  constexpr WordLists() = default;
  constexpr WordLists(StringTable<std::uint32_t> bits, std::span<const NamedWordList> lists)
      : bits_(bits), lists_(lists) {}

  // The bits of exactly this word (byte for byte); 0 for a word in no list. No allocation.
  std::uint32_t bits_of(std::string_view word) const {
    const std::uint32_t* bits = bits_.find(word);
    return bits == nullptr ? 0 : *bits;
  }
  // The lists in the order of the document.
  std::span<const NamedWordList> lists() const { return lists_; }
  // The words of the list of that name; empty when there is none.
  std::span<const std::string_view> words(std::string_view name) const {
    for (const NamedWordList& list : lists_) {
      if (list.name == name) return list.words;
    }
    return {};
  }
  const StringTable<std::uint32_t>& table() const { return bits_; }

 private:
  StringTable<std::uint32_t> bits_;
  std::span<const NamedWordList> lists_;
};

// The lists of data/semantic_words.json, one bit each, in the order of the document (the
// generated tables assert it): a word's bits say which lists hold it, byte for byte.
enum WordList : std::uint32_t {
  kCurrencyWords = 1u << 0,
  kUnitWords = 1u << 1,
  kTimeUnitWords = 1u << 2,
  kDayPeriodWords = 1u << 3,
  kSuffixedDayPeriodWords = 1u << 4,  // day periods with the genitive "د" joined in front
  kClockHourWords = 1u << 5,          // the hours one to eleven with the article
  kDateWords = 1u << 6,  // relative days, months in their regional forms, weekdays, Hijri months
  kDurationWords = 1u << 7,
  kCardinalWords = 1u << 8,
  kOrdinalWords = 1u << 9,
  kFractionWords = 1u << 10,
  kAddressWords = 1u << 11,
  // The few fixed words that a single rule tests.
  kPercentWords = 1u << 12,          // the words for percent
  kTimeFractionWords = 1u << 13,     // "half", "quarter", ... joined to the conjunction "و"
  kGenitiveParticles = 1u << 14,     // "د", "ديال"
  kHourWords = 1u << 15,             // "the hour", in its two spellings
  kMidnightWords = 1u << 16,         // "منتصف" (middle), the start of midnight and midday
  kMidnightFollowers = 1u << 17,     // the words that complete it: night, the night, the day
  kBeforeClockHourWords = 1u << 18,  // prepositions that may stand before a clock hour
};
inline constexpr std::size_t kWordListCount = 19;

// What data/trigger_words.json says about one word, as bits: for each trigger list, whether the
// word tolerant-matches it (equals an entry, or equals it after dropping a leading "ال" or "و",
// or equals an entry that starts with "ال" once that is dropped: at most one prefix) and whether it
// is an entry exactly.
enum WordFlag : std::uint32_t {
  kTitleTolerant = 1u << 0,
  kTitleExact = 1u << 1,
  kStreetTolerant = 1u << 2,
  kStreetExact = 1u << 3,
  kBuildingTolerant = 1u << 4,
  kOrgTolerant = 1u << 5,
  kOrgExact = 1u << 6,
  kEventTolerant = 1u << 7,
  kEventExact = 1u << 8,
  kFacilityTolerant = 1u << 9,
  kFacilityExact = 1u << 10,
  kInstitutionTolerant = 1u << 11,
  kInstitutionExact = 1u << 12,
  kBoundaryWord = 1u << 13,  // one of BOUNDARY_WORDS or CONJUNCTIONS
  kConnector = 1u << 14,     // one of NAME_CONNECTORS
  kFacilityPreposition = 1u << 15,
  kQualifier = 1u << 16,      // one of QUALIFIER_WORDS
  kQualifierForm = 1u << 17,  // a qualifier, with its article added or dropped
  kPunctStart = 1u << 18,     // never in the table: set by text_flags for a leading punctuation
};

// A set of byte strings: a StringTable whose values say nothing.
class WordSet {
 public:
  constexpr WordSet() = default;
  constexpr explicit WordSet(StringTable<std::uint8_t> words) : words_(words) {}

  // Whether exactly this word (byte for byte) is in the set. No allocation.
  bool contains(std::string_view word) const { return words_.find(word) != nullptr; }
  std::size_t size() const { return words_.size(); }
  const StringTable<std::uint8_t>& words() const { return words_; }

 private:
  StringTable<std::uint8_t> words_;
};

// ---------------------------------------------------------------------------------------------
// The chat profile's own tables, compiled from the documents of data/chat/. Only the chat profile
// reads them, through Knowledge::chat (chat_tables() below); the lisanet module never links them.

// The three languages of the Latin-script word lists, in this order wherever a table has a value
// or a bit per language.
enum ForeignLanguage : std::uint8_t { kFrench = 0, kEnglish = 1, kSpanish = 2 };
inline constexpr std::size_t kForeignLanguageCount = 3;
// Their codes, as the documents and the code-switch results write them: "fr", "en", "es".
inline constexpr std::string_view kForeignLanguageCodes[kForeignLanguageCount] = {"fr", "en", "es"};

// The entity label of a gazetteer name, and its kind (data/chat/entities_*.json).
enum class NameLabel : std::uint8_t { kPerson, kLoc, kOrg };
enum class NameKind : std::uint8_t {
  // LOC
  kCountry,
  kCapital,
  kCity,
  kTown,
  kRegion,
  kPlace,  // a named neighbourhood, square, mountain, river, monument
  // ORG
  kClub,
  kNationalTeam,
  kMedia,
  kPlatform,
  kCompany,
  kBank,
  kOperator,
  kInstitution,
  kParty,
  kGroup,
  // PERSON
  kFirstName,
  kFamilyName,
  kPublicFigure,
};

// One name a spelling stands for.
struct ChatName {
  NameLabel label;
  NameKind kind;
  bool common_word;  // the spelling is also an ordinary word: it needs more evidence to be a name
};

// What the gazetteer index holds for one key: the names it is a spelling of, and bits that say
// how else the key appears in the spellings.
struct ChatSpelling {
  std::uint32_t first = 0;  // its names: names()[first, first + count)
  std::uint16_t count = 0;  // 0 when the key is only a head or an article-less form
  std::uint8_t bits = 0;    // ChatGazetteer::Bit
};

// The chat gazetteers: every Arabic-script and Latin-script spelling of every name, with the
// label, kind and common-word flag of each name it spells (a spelling may spell several: رياض is
// a town and a first name). Keys are written as the chat tokenizer cuts them, their tokens joined
// by single spaces, so that a window of tokens joined the same way is probed as it stands:
// "tan-tan" is the key "tan - tan", "parti de l'istiqlal" is "parti de l ' istiqlal". Latin keys
// are lower case (accents kept: "fès", "barça"); Arabic keys carry their article when the name
// does ("المغرب"), never a proclitic.
class ChatGazetteer {
 public:
  enum Bit : std::uint8_t {
    kName = 1,          // a whole spelling of at least one name
    kHead = 2,          // the first token of a spelling of several tokens
    kAfterArticle = 4,  // "ال" + this key is a spelling (the key is that spelling less its article)
    kHeadAfterArticle = 8,  // the first token of such an article-less spelling of several tokens
  };

  constexpr ChatGazetteer() = default;
  constexpr ChatGazetteer(StringTable<ChatSpelling> index, std::span<const ChatName> names,
                          std::size_t longest_tokens)
      : index_(index), names_(names), longest_tokens_(longest_tokens) {}

  // The bits of exactly this key; 0 for a key in no form. No allocation.
  std::uint8_t bits(std::string_view key) const {
    const ChatSpelling* found = index_.find(key);
    return found == nullptr ? 0 : found->bits;
  }
  // The names this key is a whole spelling of; empty when it is none.
  std::span<const ChatName> names(std::string_view key) const {
    const ChatSpelling* found = index_.find(key);
    return found == nullptr ? std::span<const ChatName>()
                            : names_.subspan(found->first, found->count);
  }
  // The names of "ال" + rest (kAfterArticle keys), probed without allocating; empty when none.
  std::span<const ChatName> names_after_article(std::string_view rest) const {
    constexpr std::string_view kArticle = "\u0627\u0644";
    char buffer[256];
    if (rest.size() + kArticle.size() > sizeof buffer) return {};
    kArticle.copy(buffer, kArticle.size());
    rest.copy(buffer + kArticle.size(), rest.size());
    return names(std::string_view(buffer, kArticle.size() + rest.size()));
  }
  // The most tokens a spelling has: a longer window of tokens cannot match.
  std::size_t longest_tokens() const { return longest_tokens_; }
  // Byte length of the longest key: a longer window of tokens cannot match.
  std::size_t longest_key_bytes() const { return index_.longest_key_bytes(); }
  const StringTable<ChatSpelling>& index() const { return index_; }
  std::span<const ChatName> all_names() const { return names_; }

 private:
  StringTable<ChatSpelling> index_;
  std::span<const ChatName> names_;
  std::size_t longest_tokens_ = 0;
};

// What the Latin-script word documents say about one lower-case word (words_fr/en/es.json and
// chat_forms.json); each array and bit is indexed by ForeignLanguage.
struct LatinWord {
  // 1-based rank in the language's frequency list (1: its most frequent word); 0 when not listed.
  std::array<std::uint16_t, kForeignLanguageCount> rank{};
  std::uint8_t chat_forms = 0;        // bit 1 << language: a chat form of it (bcp, lol, porfa)
  std::uint8_t apostrophe_parts = 0;  // bit 1 << language: a piece an apostrophe cuts off ("l",
                                      // "qu", "aujourd", "hui"; "s", "t", "don" in English)

  bool in(ForeignLanguage language) const {
    return rank[language] != 0 || (chat_forms >> language & 1) != 0;
  }
};

// A Latin-script form that Darija shares with another language (ambiguous_latin.json): the
// neighbouring words decide which it is.
struct AmbiguousLatin {
  std::optional<std::string_view> darija;  // its Darija reading in Arabic script, if it has one
  std::uint8_t other = 0;                  // bit 1 << language: a word of that language too
};

// Everything the chat lists say about one lower-case Latin-script word, found with one probe of
// ChatKnowledge::latin_index: the word's position in each of the three tables that may hold it
// (kNotListed when it is not there), so a word is read with one hash and one look at a slot
// instead of one per table.
struct LatinEntry {
  static constexpr std::uint32_t kNotListed = 0xFFFFFFFF;
  std::uint32_t word = kNotListed;       // in latin_words.values()
  std::uint32_t ambiguous = kNotListed;  // in ambiguous_latin.values()
  std::uint32_t spelling = kNotListed;   // in arabizi.words().values()
};

// A word of the ranked Darija list (darija_words.json).
struct DarijaWord {
  std::uint32_t rank;  // 1-based position in the list, most frequent first
  std::uint8_t band;   // frequency band, 1 (most frequent) to 5 (rare)
};

// The lists of data/chat/context_words.json, one bit each, in the order of the document (the
// generated tables assert it).
enum ContextWord : std::uint32_t {
  kPersonTitles = 1u << 0,    // honorifics and ranks, kept outside the name (السي, doktor)
  kNameConnectors = 1u << 1,  // "بن", "ben": join a name to the one before
  kNameAnds = 1u << 2,        // "و", "et": "and" between two names
  kTitleArticles = 1u << 3,   // "le", "el": part of the title after them
  kKunyaWords = 1u << 4,      // "أبو", "أم": part of the name they begin (أبو بكر)
  kKinshipTerms = 1u << 5,    // terms of address (خويا, khti), kept outside the name
  kVocatives = 1u << 6,       // "يا", "ya"
  kGodNames = 1u << 7,        // "الله", "بالله", "allah"...
  kGodAttributes = 1u << 8,   // "العلي", "لطيف"... after God's name or a vocative
  kPlaceHeads = 1u << 9,  // "مدينة", "ولاية"...: a place name follows, they stay outside
  kPlaceNameHeads = 1u << 10,     // "آيت", "وادي"...: they begin a place's name
  kMediaHeads = 1u << 11,         // "قناة", "راديو"...: a media name follows
  kClubHeads = 1u << 12,          // "فريق", "جمهور"...: a club name follows
  kPlacePrepositions = 1u << 13,  // "في", "من", "mn"...: a place may follow
  kRegnalOrdinals = 1u << 14,     // "السادس", "2" after a ruler's name
  kIndefiniteNumbers = 1u << 15,  // "واحد" as "a" or "someone"
};

// The chat profile's tables, one member per kind of document, in the order of the documents that
// make them (tools/gen_knowledge.py, CHAT_DOCUMENTS).
struct ChatKnowledge {
  ChatGazetteer gazetteer;                      // entities_*.json
  StringTable<LatinWord> latin_words;           // words_fr/en/es.json, chat_forms.json
  StringTable<AmbiguousLatin> ambiguous_latin;  // ambiguous_latin.json
  ArabiziDictionary arabizi;                    // arabizi.json: chat forms, as Moroccans spell them
  StringTable<DarijaWord> darija_words;         // darija_words.json
  // loans.json: French, Spanish and English loans in Arabic script, as readings of the master
  // lexicon's kind (one each, prob 100), under every spelling (with and without "ال").
  MasterLexicon loans;
  WordSet msa_words;  // msa_words.json: words that mark Standard Arabic
  // context_words.json: the words around a name or a number that decide whether one is meant
  // (bits: ContextWord).
  WordLists context_words;
  // Every key of latin_words, ambiguous_latin and arabizi, with its place in each (built from
  // them, so it never disagrees with them).
  StringTable<LatinEntry> latin_index;

  // What the three tables hold for `word`, with one probe. Null members: not in that table.
  struct LatinLookup {
    const LatinWord* word = nullptr;
    const AmbiguousLatin* ambiguous = nullptr;
    const std::string_view* spelling = nullptr;
  };
  LatinLookup look_up_latin(std::string_view word) const {
    const LatinEntry* entry = latin_index.find(word);
    if (entry == nullptr) return {};
    return {entry->word == LatinEntry::kNotListed ? nullptr : &latin_words.values()[entry->word],
            entry->ambiguous == LatinEntry::kNotListed ? nullptr
                                                       : &ambiguous_latin.values()[entry->ambiguous],
            entry->spelling == LatinEntry::kNotListed ? nullptr
                                                      : &arabizi.words().values()[entry->spelling]};
  }
};

// Everything the stages know, as one immutable value. The members are in the order of the
// documents that make them (tools/gen_knowledge.py, DOCUMENTS).
struct Knowledge {
  MasterLexicon lexicon;
  ArabiziDictionary arabizi;
  Gazetteers gazetteers;
  WordLists semantic_words;  // bits: WordList
  WordLists trigger_words;   // bits: WordFlag
  // The chat profile's tables: null in the reference knowledge, which is all the lisanet module
  // ever sees. Read them through chat_tables(), which never returns null.
  const ChatKnowledge* chat = nullptr;
};

// The knowledge compiled from data/ into this build: constant data, the same object for every
// call, never null, never throws. Its `chat` is null: this is what the reference profile reads.
const Knowledge& shipped_knowledge();

// The same knowledge with the chat tables compiled from data/chat/: what the chat profile reads.
// Defined apart from the reference tables (its own library, lisanet_chat_knowledge), so that only
// code that calls it links the chat tables: the lisanet module never does, and neither may any
// code that it links (the core and the boundary reach the chat tables only through the Knowledge
// value a caller passes). The same object for every call, never throws.
const Knowledge& shipped_chat_knowledge();

// The chat tables of a knowledge value, or empty tables when it has none (a reference knowledge,
// a test fixture): a chat rule reads them without checking. Never null, never throws.
inline const ChatKnowledge& chat_tables(const Knowledge& knowledge) {
  static constexpr ChatKnowledge kNoChatTables{};
  return knowledge.chat != nullptr ? *knowledge.chat : kNoChatTables;
}

// Each part of it, as the stages that use the shipped knowledge reach it.
inline const MasterLexicon& master_lexicon() { return shipped_knowledge().lexicon; }
inline const ArabiziDictionary& arabizi_dictionary() { return shipped_knowledge().arabizi; }
inline const Gazetteers& gazetteers() { return shipped_knowledge().gazetteers; }
inline const WordLists& semantic_words() { return shipped_knowledge().semantic_words; }
inline const WordLists& trigger_words() { return shipped_knowledge().trigger_words; }

// The words of one semantic list (a single bit), as written; empty for any other value.
inline std::span<const std::string_view> semantic_list_words(WordList list) {
  const auto bits = static_cast<std::uint32_t>(list);
  if (std::popcount(bits) != 1) return {};
  const auto index = static_cast<std::size_t>(std::countr_zero(bits));
  return index < semantic_words().lists().size() ? semantic_words().lists()[index].words
                                                 : std::span<const std::string_view>();
}

}  // namespace lisanet
