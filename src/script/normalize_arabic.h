// Arabic normalization: one spelling for the alef forms and the yeh, no marks or tatweel, repeated
// letters written for emphasis collapsed to one, runs of spaces collapsed, white space trimmed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/profile.h"
#include "common/utf8.h"
#include "script/script.h"

namespace lisanet {

// A character of which a run collapses to one: any Arabic-script code point (punctuation,
// Extended Arabic-Indic digits and presentation forms included) except the marks U+064B..U+065F,
// the tatweel U+0640, the superscript alef U+0670 and the Arabic-Indic digits U+0660..U+0669.
constexpr bool is_collapsible(char32_t c) {
  return is_arabic_script_char(c) && !(c >= 0x064B && c <= 0x065F) && c != 0x0640 && c != 0x0670 &&
         !(c >= 0x0660 && c <= 0x0669);
}

// Maps آ أ إ to ا and ی (U+06CC) to ي; removes the tatweel, the marks U+064B..U+065F and the
// superscript alef; then collapses runs and trims as CollapseWriter does in the profile. Nothing
// else changes (ة ى ؤ ئ ء, Maghrebi letters, digits, Latin text and all white space stay). The
// empty text gives the empty text.
std::string normalize_arabic(std::string_view text, Profile profile);

// Collapses every run of one collapsible character to a single one and every run of U+0020 to a
// single space (tabs, line feeds and other white space are kept as they stand), then trims
// Unicode White_Space from both ends. In the reference profile letters doubled in ordinary
// spelling collapse too (الله gives اله): it looks at characters, not at words. In the chat
// profile a run of two of one letter stays as written (الله, المملكة), and a run of three or more
// becomes one letter: Arabic spelling never writes a letter three times, so such a run is
// elongation for emphasis over a word that has the letter once (بزااااف is بزاف). Laughter goes the
// same way (ههههه gives ه, as in the reference; whoever counts it reads the original). Runs of
// other collapsible characters (؟؟؟, ،،) and of spaces collapse as in the reference.
// It works as a stream: push code points one by one, then finish(). The result is
// appended to `out`; the trim applies to the appended text alone, never to what `out` held before.
class CollapseWriter {
 public:
  explicit CollapseWriter(std::string& out, Profile profile = Profile::kReference)
      : out_(out), start_(out.size()), keep_doubled_letters_(profile == Profile::kChat) {}
  CollapseWriter(const CollapseWriter&) = delete;  // end_ points into its own buffer
  CollapseWriter& operator=(const CollapseWriter&) = delete;

  void push(char32_t c) {
    // Dropping a character equal to the one before is what skipping the rest of a run amounts to.
    // The chat profile counts what it drops, to give a doubled letter back when its run ends.
    if (c == previous_ && (c == U' ' || is_collapsible(c))) {
      if (keep_doubled_letters_) repeats_ = repeats_ == 0 ? 1 : 2;
      return;
    }
    if (repeats_ != 0) end_run();
    previous_ = c;
    if (end_ > buffer_ + sizeof buffer_ - 4) flush();
    end_ = encode_utf8(c, end_);
  }

  // Trims the appended text. White space is looked for only at its two ends; a caller that knows
  // it pushed none passes false and skips the look.
  void finish(bool may_hold_white_space = true);

 private:
  // Bytes gather in a small buffer and reach `out` a word at a time, not byte by byte.
  void flush() {
    out_.append(buffer_, static_cast<std::size_t>(end_ - buffer_));
    end_ = buffer_;
  }

  // Chat: writes the dropped copy of a letter that stood exactly twice.
  void end_run();

  std::string& out_;
  std::size_t start_;
  const bool keep_doubled_letters_;  // the chat profile's runs
  int repeats_ = 0;  // chat: copies of previous_ dropped since it was written: 0, 1, 2 for more
  char32_t previous_ = 0xFFFFFFFF;  // no code point
  char buffer_[64];
  char* end_ = buffer_;  // the end of the bytes gathered in buffer_
};

}  // namespace lisanet
