/*
 * Runs a request over items in blocks of kBlockItems on the worker pool. Each block writes only
 * its own output piece and its own Block counters, and each worker reuses its own Scratch. After
 * the pool returns, run merges the blocks in block order, which is item order. It builds the stats
 * tally, records the earliest bad item, and in a strict run drops every piece after the first
 * block holding a bad item.
 */
#include "engine/batch.h"

#include <algorithm>
#include <cstring>

#include "codeswitch/codeswitch.h"
#include "common/utf8.h"
#include "engine/json_writer.h"
#include "engine/readable.h"
#include "engine/result_json.h"

namespace lisanet::engine {
namespace {

// Items per block: small enough that the threads finish a chunk together, large enough that
// claiming a block costs nothing next to its work.
constexpr std::size_t kBlockItems = 32;
// A piece that grew beyond this (a huge line) gives its storage back before the next run, so that
// one outsized item does not keep its memory for the rest of the input.
constexpr std::size_t kKeptPieceBytes = std::size_t{4} << 20;

// "file":F,"line":N, or "line":N alone when the request names no file.
void append_place(OutBuffer& out, const Request& request, const Item& item) {
  // With no file name, only "line":N is written.
  if (!request.file_json.empty()) {
    out += "\"file\":";
    out += request.file_json;
    out += ',';
  }
  out += "\"line\":";
  json::append_count(out, item.line);
}

// Counts of labels, by label (a handful each: a list is quicker than a map).
class LabelCounts {
 public:
  // Labels are compared by content and kept as views, so each label must outlive the counts.
  void add(std::string_view label, std::uint64_t n = 1) {
    for (auto& [seen, count] : counts_) {
      if (seen == label) {
        count += n;
        return;
      }
    }
    counts_.emplace_back(label, n);
  }
  void clear() { counts_.clear(); }
  const std::vector<std::pair<std::string_view, std::uint64_t>>& counts() const { return counts_; }

 private:
  std::vector<std::pair<std::string_view, std::uint64_t>> counts_;  // labels of static storage
};

// The stats task's counters of one block; Counts::tally describes them.
struct BlockTally {
  std::uint64_t lines = 0, tokens = 0, words = 0, unknown_words = 0;
  LabelCounts scripts, langs, entities;

  // Example: tokens labelled punct, en and unknown add 3 tokens, 2 words and 1 unknown word. All
  // three still go into langs.
  void count(const Outcome& outcome) {
    ++lines;
    scripts.add(json::script_label(outcome.script));
    tokens += outcome.codeswitch.tokens.size();
    for (const LangToken& token : outcome.codeswitch.tokens) {
      langs.add(token.lang);
      if (token.lang == "punct" || token.lang == "num") continue;
      ++words;
      if (token.lang == "unknown") ++unknown_words;
    }
    for (const NerEntity& entity : outcome.ner.entities) entities.add(entity.entity_type);
  }
};

}  // namespace

// Error fields hold the block's first bad item only. errors counts all of them.
struct Engine::Block {
  std::size_t done = 0;  // items written (in a strict run: up to the first bad item)
  std::uint64_t errors = 0;
  bool has_error = false;
  std::uint64_t error_line = 0;
  std::string error_reason;
  BlockTally tally;
};

namespace {

// Zero counts are never added, so a key appears only once some block counted it. Equal keys are
// summed across blocks.
void add_tally(Tally& tally, std::string_view key, std::uint64_t n) {
  if (n == 0) return;
  for (auto& [seen, count] : tally) {
    if (seen == key) {
      count += n;
      return;
    }
  }
  tally.emplace_back(std::string(key), n);
}

// Builds keys such as "lang:en" in one reused string.
void add_labels(Tally& tally, std::string_view kind, const LabelCounts& labels) {
  std::string key;
  for (const auto& [label, n] : labels.counts()) {
    key.assign(kind);
    key += ':';
    key += label;
    add_tally(tally, key, n);
  }
}

}  // namespace

struct Engine::Scratch {
  Outcome outcome;
  OutBuffer prefix;    // the members every table row of an item starts with
  std::string reason;  // a bad item's reason, when the engine finds it
};

// Example: "a\r\nb\n" with first_line 5 gives "a" (5), "b" (6) and "" (7). The views point into
// blob.
void split_lines(std::string_view blob, std::uint64_t first_line, std::vector<Item>& items) {
  items.clear();
  std::uint64_t line = first_line;
  for (;;) {
    const std::size_t cut = blob.find('\n');
    std::string_view text = blob.substr(0, cut);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    items.push_back(Item{text, {}, {}, line++});
    if (cut == std::string_view::npos) return;
    blob.remove_prefix(cut + 1);
  }
}

std::size_t invalid_utf8_at(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // ASCII eight bytes at a time: the usual case for chat in Latin letters.
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      // Any byte with its top bit set stops the fast path. The byte-wise path below then locates
      // it.
      if (word & 0x8080808080808080u) break;
      i += 8;
    }
    if (i >= n) break;
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const std::size_t at = i;
    // A well-formed sequence moves i past all its bytes. An escaped unit means the byte at `at`
    // begins no well-formed sequence. Example: "ab\xC3" is cut short and returns 2.
    if (is_escaped_byte(next_code_point(bytes, i))) return at;
  }
  return std::string_view::npos;
}

Engine::Engine(unsigned threads) : pool_(threads) {
  // One Scratch per pool thread, indexed by the worker number the pool passes to its task.
  for (unsigned i = 0; i < pool_.size(); ++i) scratch_.push_back(std::make_unique<Scratch>());
}

Engine::~Engine() = default;

std::size_t Engine::output_size() const {
  std::size_t total = 0;
  for (const OutBuffer& piece : output()) total += piece.size();
  return total;
}

void Engine::run_block(const Request& request, std::span<const Item> items, Block& block,
                       Scratch& scratch) {
  // The block's index in blocks_ picks its piece, so block must be an element of blocks_.
  OutBuffer& out = pieces_[static_cast<std::size_t>(&block - blocks_.data())];
  const Task& task = *request.task;
  for (const Item& item : items) {
    std::string_view reason = item.error;
    // An item already marked bad keeps its own reason; UTF-8 is checked only otherwise.
    if (reason.empty() && request.check_utf8) {
      const std::size_t at = invalid_utf8_at(item.text);
      if (at != std::string_view::npos) {
        if (request.invalid.empty()) {
          // The text lives in scratch.reason so the view stays valid while this item's output is
          // written.
          scratch.reason = "invalid UTF-8 at byte " + std::to_string(at);
          reason = scratch.reason;
        } else {
          reason = request.invalid;
        }
      }
    }
    if (!reason.empty()) {
      ++block.errors;
      if (!block.has_error) {
        block.has_error = true;
        block.error_line = item.line;
        block.error_reason.assign(reason);
      }
      // A strict run stops the block here: the bad item is not counted in done and nothing is
      // written for it or for the rest of the block.
      if (request.strict) return;
      ++block.done;
      switch (request.form) {
        case Form::kRecords:
        case Form::kRows:
          out += '{';
          append_place(out, request, item);
          if (!item.fields.empty()) {
            out += ',';
            out += item.fields;
          }
          out += ",\"error\":";
          json::append_string(out, reason);
          out += "}\n";
          break;
        case Form::kReadable:
          out += "error: ";
          out += request.file_name;
          out += ':';
          json::append_count(out, item.line);
          out += ": ";
          out += reason;
          out += '\n';
          break;
        case Form::kValues:
          out += "{\"error\":";
          json::append_string(out, reason);
          out += "}\n";
          break;
        case Form::kDiscard:
        case Form::kTally:
          break;
      }
      continue;
    }

    // All items on this thread share scratch.outcome, so each item's output is written from it
    // before the next compute.
    compute(task, item.text, scratch.outcome);
    ++block.done;
    switch (request.form) {
      case Form::kRecords:
        out += '{';
        append_place(out, request, item);
        if (!item.fields.empty()) {
          out += ',';
          out += item.fields;
        } else {
          out += ",\"text\":";
          json::append_string(out, item.text);
        }
        out += ",\"result\":";
        append_result(out, task, item.text, scratch.outcome);
        out += "}\n";
        break;
      case Form::kReadable:
        append_readable(out, task, scratch.outcome);
        out += '\n';
        break;
      case Form::kRows: {
        // The prefix is built once per item, and append_rows receives it for every row of that
        // item.
        OutBuffer& prefix = scratch.prefix;
        prefix.clear();
        append_place(prefix, request, item);
        if (!item.fields.empty()) {
          prefix += ',';
          prefix += item.fields;
        } else if (request.text_member) {
          prefix += ",\"text\":";
          json::append_string(prefix, item.text);
        }
        append_rows(out, task, request.table, prefix.view(), item.text, scratch.outcome);
        break;
      }
      case Form::kValues:
        append_result(out, task, item.text, scratch.outcome);
        out += '\n';
        break;
      case Form::kDiscard:
        break;
      case Form::kTally:
        block.tally.count(scratch.outcome);
        break;
    }
  }
}

Counts Engine::run(const Request& request, std::span<const Item> items) {
  // Rounds up: 70 items give 3 blocks of 32, 32 and 6. The last block is trimmed by the min below.
  const std::size_t count = (items.size() + kBlockItems - 1) / kBlockItems;
  blocks_.assign(count, Block{});
  // Pieces only grow in number, keeping their storage for later runs.
  if (pieces_.size() < count) pieces_.resize(count);
  for (OutBuffer& piece : pieces_) {
    if (piece.capacity() > kKeptPieceBytes) {
      piece.release();
    } else {
      piece.clear();
    }
  }
  // A strict run may lower used_ below.
  used_ = count;

  pool_.run(count, [&](unsigned worker, std::size_t b) {
    const std::size_t first = b * kBlockItems;
    const std::size_t n = std::min(kBlockItems, items.size() - first);
    run_block(request, items.subspan(first, n), blocks_[b], *scratch_[worker]);
  });

  Counts counts;
  // Merging in block order makes the first block with an error the one holding the earliest bad
  // item.
  for (std::size_t b = 0; b < count; ++b) {
    const Block& block = blocks_[b];
    counts.items += block.done;
    counts.errors += block.errors;
    if (request.form == Form::kTally) {
      const BlockTally& t = block.tally;
      add_tally(counts.tally, "lines", t.lines);
      add_tally(counts.tally, "errors", block.errors);
      add_tally(counts.tally, "tokens", t.tokens);
      add_tally(counts.tally, "words", t.words);
      add_tally(counts.tally, "unknown_words", t.unknown_words);
      add_labels(counts.tally, "script", t.scripts);
      add_labels(counts.tally, "lang", t.langs);
      add_labels(counts.tally, "entity", t.entities);
    }
    if (block.has_error && !counts.has_error) {
      counts.has_error = true;
      counts.error_line = block.error_line;
      counts.error_reason = block.error_reason;
    }
    // Example: strict, 70 items, bad item 40 (block 1). Block 0 gives done 32, block 1 done 8, so
    // items is 41 and used_ is 2. Block 2 may have run, but it is neither counted nor output.
    if (request.strict && block.has_error) {
      counts.items += 1;  // the bad item itself was read
      counts.errors = 1;
      used_ = b + 1;
      break;
    }
  }
  return counts;
}

}  // namespace lisanet::engine
