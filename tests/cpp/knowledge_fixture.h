// Small knowledge tables made by a test, laid out as the build lays out the shipped ones, so that a
// stage can be tested on a handful of words chosen for the case instead of the shipped data.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/knowledge.h"
#include "common/profile.h"

namespace lisanet {

// Owns the storage a StringTable views. A key given twice keeps its last value. Neither copied nor
// moved: the table points into it.
template <typename Value>
class TableFixture {
 public:
  explicit TableFixture(std::vector<std::pair<std::string, Value>> items) {
    for (auto& [key, value] : items) {
      bool replaced = false;
      for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) {
          values_[i] = value;
          replaced = true;
        }
      }
      if (replaced) continue;
      storage_.push_back(std::move(key));
      keys_.push_back(storage_.back());
      values_.push_back(value);
      longest_ = std::max(longest_, keys_.back().size());
    }
    std::size_t size = 1;
    while (size < 2 * keys_.size()) size *= 2;
    slots_.assign(size, kEmptySlot);
    for (std::uint32_t i = 0; i < keys_.size(); ++i) {
      std::size_t s = fnv1a(keys_[i]) & (size - 1);
      while (slots_[s] != kEmptySlot) s = (s + 1) & (size - 1);
      slots_[s] = i;
    }
    std::size_t words = 1;
    while (words * 64 < 16 * keys_.size()) words *= 2;
    filter_.assign(words, 0);
    const int shift = 64 - std::countr_zero(words * 64);
    for (std::string_view key : keys_) {
      const std::uint64_t bit = filter_hash(key) >> shift;
      filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
  }
  TableFixture(const TableFixture&) = delete;
  TableFixture& operator=(const TableFixture&) = delete;

  StringTable<Value> table() const { return {keys_, values_, slots_, filter_, longest_}; }

 private:
  std::deque<std::string> storage_;  // a deque never moves what it holds
  std::vector<std::string_view> keys_;
  std::vector<Value> values_;
  std::vector<std::uint32_t> slots_;
  std::vector<std::uint64_t> filter_;
  std::size_t longest_ = 0;
};

// The one-probe index of a fixture's chat tables of Latin words, made from them as the build
// makes the shipped one. Set the three tables first, then chat.latin_index = index.table().
class LatinIndexFixture {
 public:
  explicit LatinIndexFixture(const ChatKnowledge& chat) : index_(entries(chat)) {}
  StringTable<LatinEntry> table() const { return index_.table(); }

 private:
  static std::vector<std::pair<std::string, LatinEntry>> entries(const ChatKnowledge& chat) {
    std::vector<std::pair<std::string, LatinEntry>> out;
    auto add = [&](std::span<const std::string_view> keys, std::uint32_t LatinEntry::*place) {
      for (std::uint32_t i = 0; i < keys.size(); ++i) {
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const auto& item) { return item.first == keys[i]; });
        if (it == out.end()) it = out.insert(out.end(), {std::string(keys[i]), LatinEntry{}});
        it->second.*place = i;
      }
    };
    add(chat.latin_words.keys(), &LatinEntry::word);
    add(chat.ambiguous_latin.keys(), &LatinEntry::ambiguous);
    add(chat.arabizi.words().keys(), &LatinEntry::spelling);
    return out;
  }
  TableFixture<LatinEntry> index_;
};

// A lexicon of the given headwords and readings; the readings' texts must outlive it (string
// literals do).
class LexiconFixture {
 public:
  explicit LexiconFixture(std::vector<std::pair<std::string, std::vector<Entry>>> headwords)
      : headwords_(ranges(headwords)), lexicon_(headwords_.table(), entries_) {}

  const MasterLexicon& lexicon() const { return lexicon_; }

 private:
  std::vector<std::pair<std::string, EntryRange>> ranges(
      std::vector<std::pair<std::string, std::vector<Entry>>>& headwords) {
    std::vector<std::pair<std::string, EntryRange>> out;
    for (auto& [headword, readings] : headwords) {
      out.emplace_back(std::move(headword),
                       EntryRange{static_cast<std::uint32_t>(entries_.size()),
                                  static_cast<std::uint32_t>(readings.size())});
      entries_.insert(entries_.end(), readings.begin(), readings.end());
    }
    return out;
  }

  std::vector<Entry> entries_;  // filled before headwords_ is built
  TableFixture<EntryRange> headwords_;
  MasterLexicon lexicon_;
};

// The shipped knowledge a profile runs with, as lisanet_tools._native gives it.
inline const Knowledge& shipped_knowledge_of(Profile profile) {
  return profile == Profile::kChat ? shipped_chat_knowledge() : shipped_knowledge();
}

// The shipped reference knowledge with one part replaced by a fixture's: a stage run over it sees
// the fixture where it looks that part up, and the shipped tables everywhere else.
inline Knowledge shipped_with(const MasterLexicon& lexicon) {
  Knowledge k = shipped_knowledge();
  k.lexicon = lexicon;
  return k;
}
inline Knowledge shipped_with(const ArabiziDictionary& arabizi) {
  Knowledge k = shipped_knowledge();
  k.arabizi = arabizi;
  return k;
}

}  // namespace lisanet
