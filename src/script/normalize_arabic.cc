#include "script/normalize_arabic.h"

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

}  // namespace

void CollapseWriter::end_run() {
  if (repeats_ == 1 && is_alphabetic(previous_)) {
    if (end_ > buffer_ + sizeof buffer_ - 4) flush();
    end_ = encode_utf8(previous_, end_);
  }
  repeats_ = 0;
}

void CollapseWriter::finish(bool may_hold_white_space) {
  if (repeats_ != 0) end_run();
  flush();
  if (!may_hold_white_space) return;
  const std::string_view written = std::string_view(out_).substr(start_);
  const std::string_view kept = trim_white_space(written);
  const std::size_t begin = start_ + static_cast<std::size_t>(kept.data() - written.data());
  out_.resize(begin + kept.size());
  out_.erase(start_, begin - start_);
}

std::string normalize_arabic(std::string_view text, Profile profile) {
  std::string out;
  out.reserve(text.size());
  CollapseWriter writer(out, profile);
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = map_arabic(next_code_point(text, i));
    if (c != kRemoved) writer.push(c);
  }
  writer.finish();
  return out;
}

}  // namespace lisanet
