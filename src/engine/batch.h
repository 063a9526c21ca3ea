// The batch engine: runs one task over the items of a chunk on a pool of threads that share the
// read-only knowledge, and writes every item's output (a record, a readable line, table rows or
// the bare result) in item order. Each item gives exactly one output: its result, or an error in
// its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/out_buffer.h"
#include "engine/tables.h"
#include "engine/task.h"
#include "engine/worker_pool.h"

namespace lisanet::engine {

// One input item. The views stay valid for the run.
struct Item {
  std::string_view text;    // the text; raw bytes of a line when the request checks UTF-8
  std::string_view fields;  // the input's own fields as JSON members ("id":7,"body":"x"), or empty
  std::string_view error;   // not empty: a bad item, whose output is this error
  std::uint64_t line = 0;   // its line number in the input
};

// Plain text: one item per line of the blob (split at '\n', one '\r' before it dropped; a blob
// of n line feeds gives n + 1 items, the empty blob one empty item), numbered from first_line.
// Replaces the contents of items.
void split_lines(std::string_view blob, std::uint64_t first_line, std::vector<Item>& items);

// The byte position of the first byte that does not begin a well-formed UTF-8 sequence (shortest
// form, no surrogate, at most U+10FFFF, not cut short), which is where Python's decoder reports
// the error; npos for valid UTF-8.
std::size_t invalid_utf8_at(std::string_view bytes);

enum class Form : std::uint8_t {
  kRecords,   // {"file", "line", <the fields, or "text">, "result"} per item; an error record
              // {"file", "line", <the fields>, "error"} in a bad item's place
  kReadable,  // the readable line; "error: FILE:LINE: REASON" for a bad item
  kRows,      // the rows of a table; a bad item gives one row {"file", "line", <the fields>,
              // "error"}
  kValues,    // the bare result JSON; a bad item gives {"error": REASON}
  kDiscard,   // nothing: the results are computed and dropped (what the core alone costs)
  kTally,     // nothing written: the stats task's counters (see Counts::tally)
};

struct Request {
  const Task* task = nullptr;
  Form form = Form::kRecords;
  Table table = Table::kLines;  // for kRows
  bool check_utf8 = false;      // the items are raw lines: invalid UTF-8 gives an error
  std::string_view invalid;     // its reason when set (input transcoded to UTF-8 has no byte
                                // offsets of its own); otherwise "invalid UTF-8 at byte N"
  bool text_member = true;      // an item without fields carries its text as "text"
  std::string_view file_json;   // the input's name as a JSON string, quotes included; empty:
                                // records and rows have no "file"
  std::string_view file_name;   // the same name as text, for readable error lines
  bool strict = false;          // stop at the first bad item: no output for it or after it
};

// The counters of the stats task over a chunk: "lines" (texts counted), "errors", "tokens",
// "words" (tokens neither punctuation nor numbers), "unknown_words", and one "script:<label>",
// "lang:<language>" and "entity:<type>" per label seen. Only counters above zero are listed.
using Tally = std::vector<std::pair<std::string, std::uint64_t>>;

struct Counts {
  std::uint64_t items = 0;   // items read, bad ones included (in a strict run, up to the first)
  std::uint64_t errors = 0;  // bad items
  bool has_error = false;    // the first bad item's line and reason follow
  std::uint64_t error_line = 0;
  std::string error_reason;
  Tally tally;  // Form::kTally
};

class Engine {
 public:
  // An engine running on `threads` threads (at least one: the caller of run).
  explicit Engine(unsigned threads);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  unsigned threads() const { return pool_.size(); }

  // Runs the request over the items; the output is then read with output(). Exceptions of the
  // core (std::bad_alloc, FatalError) end the run and pass to the caller. Not reentrant.
  Counts run(const Request& request, std::span<const Item> items);

  // The output of the last run: these pieces, in order, joined.
  std::span<const OutBuffer> output() const { return {pieces_.data(), used_}; }
  std::size_t output_size() const;

 private:
  struct Block;
  struct Scratch;
  void run_block(const Request& request, std::span<const Item> items, Block& block,
                 Scratch& scratch);

  WorkerPool pool_;
  std::vector<std::unique_ptr<Scratch>> scratch_;  // one per thread
  std::vector<Block> blocks_;
  std::vector<OutBuffer> pieces_;  // one per block; kept between runs, so their storage is reused
  std::size_t used_ = 0;           // pieces of the last run
};

}  // namespace lisanet::engine
