// The call frame: the one road of every Python call into lisanet.
#pragma once

#include "module/py_ref.h"

namespace lisanet::py {

// A function's body wrapper: extracts and converts the arguments, runs the core, builds the result.
// It returns the new result, or throws: PythonError (a Python exception is set),
// lisanet::FatalError (a fatal internal error with its text), std::bad_alloc, or anything else (a
// fatal internal error without text).
using BodyWrapper = PyRef (*)(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

// Runs the wrapper and maps every outcome to the CPython convention: the result, or nullptr with an
// exception set. FatalError becomes lisanet.FatalInternalError (a BaseException subclass), and
// std::bad_alloc becomes MemoryError. No C++ exception leaves this function; if reporting a fatal
// error fails in turn, the process ends with a one-line message on stderr.
PyObject* call_frame(BodyWrapper wrapper, PyObject* const* args, Py_ssize_t nargs,
                     PyObject* kwnames) noexcept;

// Sets lisanet.FatalInternalError with this text (a generic sentence when text is null), creating
// the exception type on first need. Never throws; ends the process if even that fails.
void raise_fatal_internal_error(const char* text) noexcept;

// Throws PythonError; if a C API call failed without setting an exception, sets SystemError first.
[[noreturn]] void throw_python_error();

}  // namespace lisanet::py
