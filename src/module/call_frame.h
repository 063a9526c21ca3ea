// The call frame: the one road of every Python call into lisanet, and the one place where C++
// failures become Python exceptions.
#pragma once

#include "module/py_ref.h"

namespace lisanet::py {

// A function's body wrapper: extracts and converts the arguments, runs the core, builds the result.
// It returns the new result, or throws: PythonError (a Python exception is set),
// lisanet::FatalError (a fatal internal error with its text), std::bad_alloc, or anything else (a
// fatal internal error without text).
using BodyWrapper = PyRef (*)(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

// Runs the wrapper and maps every outcome to the CPython convention: the result, or nullptr with an
// exception set (see raise_current_exception). No C++ exception leaves this function. The text
// arguments the wrapper converts stay valid until it returns.
PyObject* call_frame(BodyWrapper wrapper, PyObject* const* args, Py_ssize_t nargs,
                     PyObject* kwnames) noexcept;

// Makes sure that throwing in the calling thread cannot need memory that may be gone by then. The
// C++ runtime allocates a thread's exception state on first use, and when that allocation fails
// the loader aborts the process instead of throwing. Called on a thread's first call into the
// boundary (see TextArgumentScope) and at module creation, before a body can exhaust memory, so a
// later std::bad_alloc becomes a MemoryError. Costs nanoseconds.
void prepare_thread_for_exceptions() noexcept;

// The one exception ladder of the boundary. Called inside a catch block, it sets the Python
// exception for the exception in flight: PythonError keeps the one that is set (SystemError if
// none is), std::bad_alloc becomes MemoryError, lisanet::FatalError becomes
// lisanet.FatalInternalError (a BaseException subclass) with its text, anything else a
// FatalInternalError with a generic text. If reporting a fatal error fails in turn, the process
// ends with a one-line message on stderr.
void raise_current_exception() noexcept;

// Sets lisanet.FatalInternalError with this text (a generic sentence when text is null), creating
// the exception type on first need. Never throws; ends the process if even that fails.
void raise_fatal_internal_error(const char* text) noexcept;

// Drops the exception type, so that the next interpreter to own the module creates its own; called
// while the owning interpreter frees its module.
void release_fatal_internal_error_type() noexcept;

// Throws PythonError; if a C API call failed without setting an exception, sets SystemError first.
[[noreturn]] void throw_python_error();

}  // namespace lisanet::py
