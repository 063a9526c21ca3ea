// Python exceptions inside the boundary: how a body ends a call with the exception that is set, how
// a failed conversion names its parameter, and the per-thread preparation that makes throwing
// safe when memory runs out.
#pragma once

#include "module/py_ref.h"

namespace lisanet::py {

// Sets SystemError when a C API call reported a failure without setting an exception.
void set_system_error_if_none() noexcept;

// Throws PythonError; if a C API call failed without setting an exception, sets SystemError first.
[[noreturn]] void throw_python_error();

// A failed object creation: a pending MemoryError ends the call as it is; any other pending error
// is printed and the fatal internal error "Python API call failed" thrown.
[[noreturn]] void api_call_failed();

// Ends the conversion of a parameter whose check or conversion raised: a TypeError (exactly that
// type) is replaced by a TypeError whose message starts with "argument '<param>': ", its __cause__
// kept; any other exception (a UnicodeEncodeError, an error raised by the caller's own iterator)
// passes unchanged. Called with a Python exception set; always throws PythonError.
[[noreturn]] void fail_argument(const char* param);

// Makes sure that throwing in the calling thread cannot need memory that may be gone by then. The
// C++ runtime allocates a thread's exception state on first use, and when that allocation fails
// the loader aborts the process instead of throwing. Called on a thread's first call into the
// boundary (see TextArgumentScope) and at module creation, before a body can exhaust memory, so a
// later std::bad_alloc becomes a MemoryError. Costs nanoseconds.
void prepare_thread_for_exceptions() noexcept;

}  // namespace lisanet::py
