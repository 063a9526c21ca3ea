// Argument extraction and conversion: Python arguments into the system's own values. Every failure
// sets a Python exception and throws PythonError before a body runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "module/py_ref.h"

namespace lisanet::py {

// The parameter description of one function: all parameters are positional-or-keyword, the first
// `required` of them are required, the others default to None.
struct Signature {
  const char* name;
  const char* params[3];
  int count;
  int required;
};

inline constexpr int kMaxParams = 3;

// Fills one slot per parameter (nullptr = not given) from the fast-call arguments, with the
// interpreter's own messages for too many positional arguments, an unknown or repeated keyword and
// a missing required argument, checked in that order.
void extract_arguments(const Signature& signature, PyObject* const* args, Py_ssize_t nargs,
                       PyObject* kwnames, PyObject* (&slots)[kMaxParams]);

// A map of named switches (config); the order of the caller's dict is not kept.
using SwitchMap = std::vector<std::pair<std::string, bool>>;

// Looks a switch up; a missing key reads as false.
bool switch_value(const SwitchMap& map, std::string_view key);

// Keeps the UTF-8 of the text arguments converted during one call until the call returns; the
// call frame holds one. Non-ASCII strings are encoded into buffers of the calling thread rather
// than through the str's own UTF-8 cache, which would stay inside the caller's string for as long
// as the caller keeps it. A call made from inside another (a labels iterator that calls lisanet)
// stacks its texts above the outer call's, so neither overwrites the other. Small buffers are
// reused by the thread's next call; large ones are freed when the call returns. On a thread's first
// call it also prepares the thread for exceptions (see prepare_thread_for_exceptions); it is the
// one access to thread-local state on a call's path when all its texts are ASCII.
struct ThreadTexts;
class TextArgumentScope {
 public:
  TextArgumentScope() noexcept;
  ~TextArgumentScope();
  TextArgumentScope(const TextArgumentScope&) = delete;
  TextArgumentScope& operator=(const TextArgumentScope&) = delete;

 private:
  ThreadTexts* texts_;  // the calling thread's buffers
  std::size_t mark_;    // the first buffer this call may use
};

// Per-slot conversions. A TypeError raised by a conversion is re-raised as a TypeError whose
// message starts with "argument '<param>': " (its __cause__ kept); other errors pass unchanged.
//
// text: a str or str subclass as UTF-8: ASCII strings viewed in place, others encoded into the
// call's buffers (valid until the enclosing TextArgumentScope ends); the str itself is left as it
// was. Lone surrogates raise the interpreter's own UnicodeEncodeError.
std::string_view extract_text(PyObject* slot, const char* param);
// optional text: an empty slot or None gives nothing.
std::optional<std::string_view> extract_optional_text(PyObject* slot, const char* param);
// optional list of texts: any sequence of str except a str itself; items copied in order. The
// sequence's own length is not trusted: storage grows with the items it really yields.
std::optional<std::vector<std::string>> extract_optional_text_list(PyObject* slot,
                                                                   const char* param);
// optional map of switches: a dict of str to bool (NumPy boolean scalars read by their truth).
std::optional<SwitchMap> extract_optional_switch_map(PyObject* slot, const char* param);

}  // namespace lisanet::py
