// A map from words to sets of bits, for the small fixed tables of entity recognition (trigger
// lists, gazetteers). Nearly every probe misses, since ordinary words are in no list: a filter of
// one bit per (length, first eight bytes) answers most misses without hashing or comparing.
#pragma once

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lisanet {

template <typename Bits>
class WordIndex {
 public:
  // The bits of exactly this word; 0 for a word that was never added.
  Bits find(std::string_view word) const {
    if (word.size() > longest_ || !filter_.test(filter_slot(word))) return 0;
    const auto it = table_.find(word);
    return it == table_.end() ? 0 : it->second;
  }
  // Adds the bits to the word's set.
  void add(std::string word, Bits bits) {
    longest_ = std::max(longest_, word.size());
    filter_.set(filter_slot(word));
    table_[std::move(word)] |= bits;
  }
  bool empty() const { return table_.empty(); }

 private:
  static constexpr int kFilterBits = 15;

  static std::size_t filter_slot(std::string_view word) {
    std::uint64_t x = 0;
    if (word.size() >= sizeof x) {
      std::memcpy(&x, word.data(), sizeof x);  // a fixed size: one load, no call
    } else {
      for (std::size_t i = 0; i < word.size(); ++i) {
        x |= std::uint64_t{static_cast<unsigned char>(word[i])} << (8 * i);
      }
    }
    x = (x ^ (word.size() * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(x >> (64 - kFilterBits));
  }

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
      return std::hash<std::string_view>{}(s);
    }
  };
  std::unordered_map<std::string, Bits, Hash, std::equal_to<>> table_;
  std::bitset<std::size_t{1} << kFilterBits> filter_;
  std::size_t longest_ = 0;
};

}  // namespace lisanet
