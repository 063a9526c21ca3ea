// The call frame: the one road of every Python call into the module, and the one place where C++
// failures become Python exceptions.
#pragma once

#include "module/py_ref.h"

namespace lisanet::py {

// A function's body wrapper: binds and converts the arguments, runs the core, builds the result.
// It returns the new result, or throws: PythonError (a Python exception is set),
// lisanet::FatalError (a fatal internal error with its text), std::bad_alloc, or anything else (a
// fatal internal error without text).
using BodyWrapper = PyRef (*)(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

// Runs the wrapper and maps every outcome to the CPython convention: the result, or nullptr with an
// exception set (see raise_current_exception). No C++ exception leaves this function. The text
// arguments the wrapper converts stay valid until it returns.
PyObject* call_frame(BodyWrapper wrapper, PyObject* const* args, Py_ssize_t nargs,
                     PyObject* kwnames) noexcept;

// The one exception ladder of the boundary. Called inside a catch block, it sets the Python
// exception for the exception in flight: PythonError keeps the one that is set (SystemError if
// none is), std::bad_alloc becomes MemoryError, lisanet::FatalError becomes the module's
// FatalInternalError (a BaseException subclass) with its text, anything else a FatalInternalError
// with a generic text. If reporting a fatal error fails in turn, the process ends with a one-line
// message on stderr.
void raise_current_exception() noexcept;

// Sets the module's FatalInternalError with this text (a generic sentence when text is null),
// creating the exception type on first need. Never throws; ends the process if even that fails.
void raise_fatal_internal_error(const char* text) noexcept;

// The qualified name of the FatalInternalError type, "lisanet.FatalInternalError" unless the
// module that links the boundary names its own before its first call.
void set_fatal_internal_error_name(const char* qualified_name) noexcept;

// Drops the exception type, so that the next interpreter to own the module creates its own; called
// while the owning interpreter frees its module.
void release_fatal_internal_error_type() noexcept;

}  // namespace lisanet::py
