#include "script/normalize.h"

#include <cstddef>

#include "common/unicode_props.h"
#include "common/utf8.h"

namespace lisanet {
namespace {

constexpr char32_t kRemoved = 0xFFFFFFFF;

// The fixed character mapping; kRemoved for the characters that leave no trace.
constexpr char32_t map_arabic(char32_t c) {
  switch (c) {
    case 0x0622:  // alef with madda above
    case 0x0623:  // alef with hamza above
    case 0x0625:  // alef with hamza below
      return 0x0627;
    case 0x06CC:  // Farsi yeh
      return 0x064A;
    case 0x0640:  // tatweel
    case 0x0670:  // superscript alef
      return kRemoved;
    default:
      return (c >= 0x064B && c <= 0x065F) ? kRemoved : c;
  }
}

// Collapses and trims a stream of code points in one pass: a code point equal to the one before
// it is dropped when it is a space or collapsible (which is what skipping the rest of each run
// amounts to); leading white space is never written, and the output is cut back after the last
// code point that is not white space.
class CollapseWriter {
 public:
  explicit CollapseWriter(std::string& out) : out_(out), start_(out.size()), kept_(out.size()) {}

  void push(char32_t c) {
    const bool repeat = c == previous_ && (c == U' ' || is_collapsible(c));
    previous_ = c;
    if (repeat) return;
    const bool white = is_white_space(c);
    if (white && out_.size() == start_) return;  // leading white space
    append_utf8(out_, c);
    if (!white) kept_ = out_.size();
  }

  void finish() { out_.resize(kept_); }

 private:
  std::string& out_;
  std::size_t start_;
  std::size_t kept_;  // end of the last code point that is not white space
  char32_t previous_ = kRemoved;
};

}  // namespace

std::string normalize_arabic(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  CollapseWriter writer(out);
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = map_arabic(next_code_point(text, i));
    if (c != kRemoved) writer.push(c);
  }
  writer.finish();
  return out;
}

void append_collapsed_and_trimmed(std::u32string_view code_points, std::string& out) {
  CollapseWriter writer(out);
  for (char32_t c : code_points) writer.push(c);
  writer.finish();
}

std::string collapse_and_trim(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  append_collapsed_and_trimmed(code_points, out);
  return out;
}

}  // namespace lisanet
