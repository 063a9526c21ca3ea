// Text arguments: the UTF-8 of a Python str, read without leaving anything behind in the str.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "module/py_ref.h"

namespace lisanet::py {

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

// The UTF-8 of a str (or str subclass): ASCII strings viewed in place, others encoded into the
// call's buffers (valid until the enclosing TextArgumentScope ends); the str itself is left as it
// was. A lone surrogate raises the interpreter's own UnicodeEncodeError (throws PythonError).
std::string_view text_view(PyObject* str);

// The same UTF-8 as an owned copy, for texts that outlive any one buffer (list items, map keys).
std::string text_copy(PyObject* str);

}  // namespace lisanet::py
