// Shared by the fuzz harnesses: the checks that turn a wrong result into a finding, and the ways a
// harness reads its input (options from the first bytes, text as raw bytes or made valid UTF-8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/knowledge.h"
#include "common/profile.h"
#include "common/utf8.h"

namespace lisanet::fuzz {

// Aborts with the failed condition: libFuzzer records the input as a crash.
#define FUZZ_CHECK(cond)                                                                \
  do {                                                                                  \
    if (!(cond)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

// Every harness runs each input in both profiles, each with the knowledge it runs with.
inline constexpr Profile kProfiles[] = {Profile::kReference, Profile::kChat};
inline const Knowledge& knowledge_of(Profile profile) {
  return profile == Profile::kChat ? shipped_chat_knowledge() : shipped_knowledge();
}

// Reads option bits from the front of the input; an exhausted input gives zero bits.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t take_byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }

  // The rest of the input, as it stands: any bytes.
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// The units of a text as the core decodes them.
inline std::vector<char32_t> units(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out.push_back(next_code_point(s, i));
  return out;
}

inline std::size_t unit_count(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) next_code_point(s, i);
  return n;
}

// Valid UTF-8 derived from any bytes: well-formed sequences stay, and every other byte becomes a
// letter or mark of the Arabic block (U+0600 + b - 0x80), which steers mutations towards the
// Arabic paths of the analyses.
inline std::string to_valid_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (std::size_t i = 0; i < s.size();) {
    const char32_t c = next_code_point(s, i);
    append_utf8(out, is_escaped_byte(c) ? 0x0600 + (c - 0xDC80) : c);
  }
  return out;
}

// Byte position of the unit with this index in s (s.size() for the index just past the end).
inline std::size_t byte_of_unit(std::string_view s, std::uint64_t index) {
  std::size_t i = 0;
  for (std::uint64_t k = 0; k < index && i < s.size(); ++k) next_code_point(s, i);
  return i;
}

}  // namespace lisanet::fuzz
