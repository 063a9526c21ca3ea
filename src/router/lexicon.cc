#include "router/lexicon.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "common/embedded.h"
#include "common/errors.h"
#include "common/utf8.h"

namespace lisanet {

const std::vector<Entry>* MasterLexicon::find(std::string_view headword) const {
  const auto it = table_.find(headword);
  return it == table_.end() ? nullptr : &it->second;
}

void MasterLexicon::insert(std::string headword, std::vector<Entry> entries) {
  longest_ = std::max(longest_, headword.size());
  table_.insert_or_assign(std::move(headword), std::move(entries));
}

namespace {

using Json = nlohmann::json;

constexpr std::string_view kErrorPrefix = "Failed to parse embedded master.json: ";

// A byte iterator that publishes how far the reader has consumed the text. The SAX events carry no
// position, so this is how errors found by the handler get their line and column.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* p, const char** consumed) : p_(p), consumed_(consumed) {}
  reference operator*() const { return *p_; }
  CountingIterator& operator++() {
    *consumed_ = ++p_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return p_ == other.p_; }

 private:
  const char* p_;
  const char** consumed_;
};

// " at line L column C" for the character that ends at byte `end`: lines and columns count from 1,
// columns in code points (0 when nothing was read yet). A newline that was just read still belongs
// to the line it ends.
std::string position_text(std::string_view text, std::size_t end) {
  end = std::min(end, text.size());
  const std::size_t last = end == 0 ? 0 : end - 1;
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < last; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  const std::size_t column = code_point_count(text.substr(line_start, end - line_start));
  return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

constexpr bool is_json_whitespace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

constexpr bool is_number_char(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The recognised members of a reading, in the field order of the array form.
enum class Field { kLang, kLatinWord, kProb, kCategory, kUnknown };

constexpr std::string_view field_name(Field field) {
  switch (field) {
    case Field::kLang:
      return "lang";
    case Field::kLatinWord:
      return "latin_word";
    case Field::kProb:
      return "prob";
    case Field::kCategory:
      return "category";
    case Field::kUnknown:
      break;
  }
  return "";
}

Field field_of_key(std::string_view key) {
  for (Field f : {Field::kLang, Field::kLatinWord, Field::kProb, Field::kCategory}) {
    if (key == field_name(f)) return f;
  }
  return Field::kUnknown;
}

// One JSON value as the handler sees it.
enum class Kind { kNull, kBoolean, kNumber, kString, kObject, kArray };

constexpr std::string_view kind_name(Kind kind) {
  switch (kind) {
    case Kind::kNull:
      return "null";
    case Kind::kBoolean:
      return "boolean";
    case Kind::kNumber:
      return "number";
    case Kind::kString:
      return "string";
    case Kind::kObject:
      return "object";
    case Kind::kArray:
      break;
  }
  return "array";
}

// Builds the lexicon from SAX events. Every event returns false after an error, which stops the
// reader; the first error's text is kept in error_.
class LexiconReader {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  // consumed: where the reader stands in the text, or null when errors need no position.
  LexiconReader(std::string_view text, const char* const* consumed)
      : text_(text), consumed_(consumed) {}

  // --- nlohmann::json SAX interface ---
  bool null() { return scalar(Kind::kNull, nullptr, 0.0); }
  bool boolean(bool) { return scalar(Kind::kBoolean, nullptr, 0.0); }
  bool number_integer(number_integer_t v) {
    return scalar(Kind::kNumber, nullptr, static_cast<double>(v));
  }
  bool number_unsigned(number_unsigned_t v) {
    return scalar(Kind::kNumber, nullptr, static_cast<double>(v));
  }
  bool number_float(number_float_t v, const string_t&) { return scalar(Kind::kNumber, nullptr, v); }
  bool string(string_t& v) { return scalar(Kind::kString, &v, 0.0); }
  bool binary(binary_t&) { return scalar(Kind::kNull, nullptr, 0.0); }  // JSON text has none
  bool start_object(std::size_t) { return open(Kind::kObject); }
  bool start_array(std::size_t) { return open(Kind::kArray); }
  bool key(string_t& k);
  bool end_object();
  bool end_array();
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e);

  // After a successful read: only whitespace may follow the top-level object.
  bool check_trailing();
  MasterLexicon take() { return std::move(lexicon_); }
  const std::string& error() const { return error_; }

 private:
  // Where the reader stands; nested values under an unknown member or past the fourth array
  // value are skipped by depth.
  enum class State { kTop, kHeadwords, kReadings, kReadingObject, kReadingArray, kDone };

  bool scalar(Kind kind, string_t* text, double number);
  bool open(Kind kind);
  bool assign(Field field, Kind kind, string_t* text, double number);
  bool fail(std::string description, std::size_t end);
  bool fail_here(std::string description) { return fail(std::move(description), consumed()); }
  bool fail_value(Kind kind, std::string description);
  std::size_t consumed() const {
    return consumed_ ? static_cast<std::size_t>(*consumed_ - text_.data()) : 0;
  }
  void begin_reading();

  std::string_view text_;
  const char* const* consumed_;
  MasterLexicon lexicon_;
  std::string error_;

  State state_ = State::kTop;
  std::size_t skip_depth_ = 0;  // > 0 while inside a skipped container
  std::string headword_;
  std::vector<Entry> readings_;
  // The reading being read is readings_.back().
  Field pending_ = Field::kUnknown;  // object form: the member whose value comes next
  std::size_t array_index_ = 0;      // array form: values seen so far
  unsigned seen_ = 0;                // object form: bit per recognised member
};

bool LexiconReader::fail(std::string description, std::size_t end) {
  error_ = std::string(kErrorPrefix) + description + position_text(text_, end);
  return false;
}

// An error about the value just read, placed at its last character. A number's end is only known
// once the reader has read the character after it, so that one is not counted.
bool LexiconReader::fail_value(Kind kind, std::string description) {
  std::size_t end = consumed();
  if (kind == Kind::kNumber && end > 0 && !is_number_char(text_[end - 1])) --end;
  return fail(std::move(description), end);
}

void LexiconReader::begin_reading() {
  readings_.emplace_back();
  seen_ = 0;
  array_index_ = 0;
  pending_ = Field::kUnknown;
}

bool LexiconReader::open(Kind kind) {
  if (skip_depth_ > 0) {
    ++skip_depth_;
    return true;
  }
  switch (state_) {
    case State::kTop:
      if (kind != Kind::kObject) return scalar(kind, nullptr, 0.0);
      state_ = State::kHeadwords;
      return true;
    case State::kHeadwords:
      if (kind != Kind::kArray) return scalar(kind, nullptr, 0.0);
      readings_ = {};
      state_ = State::kReadings;
      return true;
    case State::kReadings:
      begin_reading();
      state_ = kind == Kind::kObject ? State::kReadingObject : State::kReadingArray;
      return true;
    case State::kReadingObject:
    case State::kReadingArray:
      // A container where a recognised field wants a scalar is a type error; anywhere else (an
      // unknown member, a value past the fourth) it is skipped whole.
      if (state_ == State::kReadingObject ? pending_ != Field::kUnknown : array_index_ < 4) {
        return scalar(kind, nullptr, 0.0);
      }
      if (state_ == State::kReadingArray) ++array_index_;
      skip_depth_ = 1;
      return true;
    case State::kDone:
      break;
  }
  return fail_here("unexpected value after the document");
}

bool LexiconReader::scalar(Kind kind, string_t* text, double number) {
  if (skip_depth_ > 0) return true;
  switch (state_) {
    case State::kTop:
      return fail_value(kind, "invalid type: " + std::string(kind_name(kind)) +
                                  ", expected an object mapping headwords to readings");
    case State::kHeadwords:
      return fail_value(kind, "invalid type: " + std::string(kind_name(kind)) +
                                  ", expected an array of readings for headword \"" + headword_ +
                                  "\"");
    case State::kReadings:
      return fail_value(kind, "invalid type: " + std::string(kind_name(kind)) +
                                  ", expected struct Entry (an object or an array of 4 values)");
    case State::kReadingObject: {
      const Field field = pending_;
      pending_ = Field::kUnknown;
      return field == Field::kUnknown || assign(field, kind, text, number);
    }
    case State::kReadingArray: {
      const std::size_t index = array_index_++;
      return index >= 4 || assign(static_cast<Field>(index), kind, text, number);
    }
    case State::kDone:
      break;
  }
  return fail_here("unexpected value after the document");
}

bool LexiconReader::assign(Field field, Kind kind, string_t* text, double number) {
  const bool ok = field == Field::kProb        ? kind == Kind::kNumber
                  : field == Field::kLatinWord ? kind == Kind::kString || kind == Kind::kNull
                                               : kind == Kind::kString;
  if (!ok) {
    const char* expected = field == Field::kProb        ? "a number"
                           : field == Field::kLatinWord ? "a string or null"
                                                        : "a string";
    return fail_value(kind, "invalid type for field `" + std::string(field_name(field)) +
                                "`: " + std::string(kind_name(kind)) + ", expected " + expected);
  }
  switch (field) {
    case Field::kLang:
      readings_.back().lang = *text;
      break;
    case Field::kLatinWord:
      if (text != nullptr) readings_.back().latin_word = *text;
      break;
    case Field::kProb:
      readings_.back().prob = number;
      break;
    case Field::kCategory:
      readings_.back().category = *text;
      break;
    case Field::kUnknown:
      break;
  }
  return true;
}

bool LexiconReader::key(string_t& k) {
  if (skip_depth_ > 0) return true;
  if (state_ == State::kHeadwords) {
    headword_ = k;
    return true;
  }
  // Only a reading object has keys at this level.
  pending_ = field_of_key(k);
  if (pending_ == Field::kUnknown) return true;  // its value is skipped, whatever it is
  const unsigned bit = 1u << static_cast<unsigned>(pending_);
  if (seen_ & bit) return fail_here("duplicate field `" + std::string(field_name(pending_)) + "`");
  seen_ |= bit;
  return true;
}

bool LexiconReader::end_object() {
  if (skip_depth_ > 0) {
    --skip_depth_;
    return true;
  }
  if (state_ == State::kHeadwords) {
    state_ = State::kDone;
    return true;
  }
  // The end of a reading object: the required members, reported in this order.
  for (Field f : {Field::kLang, Field::kProb, Field::kCategory}) {
    if (!(seen_ & (1u << static_cast<unsigned>(f)))) {
      return fail_here("missing field `" + std::string(field_name(f)) + "`");
    }
  }
  state_ = State::kReadings;
  return true;
}

bool LexiconReader::end_array() {
  if (skip_depth_ > 0) {
    --skip_depth_;
    return true;
  }
  if (state_ == State::kReadings) {
    lexicon_.insert(std::move(headword_), std::move(readings_));
    state_ = State::kHeadwords;
    return true;
  }
  // The end of a reading in array form.
  if (array_index_ != 4) {
    return fail_here("invalid length " + std::to_string(array_index_) +
                     ", expected struct Entry with 4 elements");
  }
  state_ = State::kReadings;
  return true;
}

bool LexiconReader::parse_error(std::size_t position, const std::string&,
                                const nlohmann::detail::exception& e) {
  // The reader's texts read "[json.exception.parse_error.N] parse error at line L, column C: what"
  // or "[json.exception.out_of_range.N] what". Keep "what" and give the position in the same form
  // as every other error (columns in code points, where the reader counts bytes).
  std::string_view what = e.what();
  if (what.starts_with('[')) {
    if (const std::size_t close = what.find("] "); close != std::string_view::npos) {
      what.remove_prefix(close + 2);
    }
  }
  if (what.starts_with("parse error")) {
    if (const std::size_t colon = what.find(": "); colon != std::string_view::npos) {
      what.remove_prefix(colon + 2);
    }
  }
  return fail(std::string(what), position);
}

bool LexiconReader::check_trailing() {
  std::size_t i = consumed();
  while (i < text_.size() && is_json_whitespace(text_[i])) ++i;
  if (i == text_.size()) return true;
  return fail("trailing characters",
              i + utf8_sequence_length(static_cast<unsigned char>(text_[i])));
}

}  // namespace

MasterLexicon parse_master_lexicon(std::string_view document) {
  // The fast pass reads plain bytes and lets the JSON reader refuse anything after the top-level
  // value. Only a refused document is read again, counting bytes, to place its error.
  LexiconReader reader(document, nullptr);
  if (Json::sax_parse(document.data(), document.data() + document.size(), &reader,
                      Json::input_format_t::json, /*strict=*/true)) {
    return reader.take();
  }
  const char* consumed = document.data();
  LexiconReader locating(document, &consumed);
  // Not strict: this reader stops after the top-level value, and the handler reports what follows
  // as trailing characters at the first of them.
  const bool ok = Json::sax_parse(CountingIterator(document.data(), &consumed),
                                  CountingIterator(document.data() + document.size(), &consumed),
                                  &locating, Json::input_format_t::json, /*strict=*/false) &&
                  locating.check_trailing();
  throw FatalError(ok ? reader.error() : locating.error());
}

namespace {

MasterLexicon build_master_lexicon() {
  const std::optional<std::string_view> document = embedded_document("master.json");
  if (!document) {
    throw FatalError(
        "Failed to load embedded master.json: the document was not embedded in this build "
        "(data/master.json was missing when the module was built)");
  }
  return parse_master_lexicon(*document);
}

}  // namespace

const MasterLexicon& master_lexicon() {
  // A function-local static gives exactly the life cycle the table needs. The language runs its
  // initializer once, and concurrent first users wait for it. An initializer that exits by an
  // exception leaves the static uninitialized: nothing is published, and the next call runs the
  // initializer again (and, with the same document, fails the same way).
  static const MasterLexicon lexicon = build_master_lexicon();
  return lexicon;
}

}  // namespace lisanet
