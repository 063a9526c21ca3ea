/*
 * Turns every C++ outcome of a module call into a result, or into nullptr with an exception set.
 * call_frame runs a body wrapper and passes any escaping exception to raise_current_exception,
 * which sorts it by rethrowing; fatal cases use an exception type that is created lazily and
 * dropped with the module.
 */
#include "module/call_frame.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "common/errors.h"
#include "module/python_errors.h"
#include "module/text_arguments.h"

namespace lisanet::py {
namespace {

constexpr const char* kGenericFatalText = "lisanet: an internal error occurred";

// The last resort when even the fatal exception type cannot be made: one line on stderr, then the
// process aborts.
[[noreturn]] void terminate_escaped(const char* what) noexcept {
  std::fprintf(stderr, "lisanet: a fatal error escaped the module boundary: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

// Read only when the type is first created, so a name set later does not rename an existing type.
const char* fatal_internal_error_name = "lisanet.FatalInternalError";

// Created on first need and kept while the module's interpreter owns it; deliberately not a module
// attribute.
PyObject* fatal_internal_error = nullptr;

PyObject* fatal_internal_error_type() noexcept {
  if (fatal_internal_error == nullptr) {
    fatal_internal_error = PyErr_NewExceptionWithDoc(
        fatal_internal_error_name,
        "A failure inside lisanet that no call can recover from, such as a Python API call that "
        "fails for another reason than memory. Derived from BaseException so that 'except "
        "Exception' does not hide it.",
        PyExc_BaseException, nullptr);
    if (fatal_internal_error == nullptr) {
      terminate_escaped("Failed to initialize new exception type.");
    }
  }
  return fatal_internal_error;
}

}  // namespace

void raise_current_exception() noexcept {
  try {
    // Rethrowing the exception in flight lets the catch clauses below sort it; a PythonError
    // leaves the Python error that is already set.
    throw;
  } catch (const PythonError&) {
  } catch (const FatalError& e) {
    raise_fatal_internal_error(*e.what() != '\0' ? e.what() : nullptr);
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (...) {
    raise_fatal_internal_error(nullptr);
  }
  // A PythonError thrown with no error set ends up as SystemError here.
  set_system_error_if_none();
}

void raise_fatal_internal_error(const char* text) noexcept {
  PyErr_SetString(fatal_internal_error_type(), text != nullptr ? text : kGenericFatalText);
}

void set_fatal_internal_error_name(const char* qualified_name) noexcept {
  fatal_internal_error_name = qualified_name;
}

void release_fatal_internal_error_type() noexcept { Py_CLEAR(fatal_internal_error); }

PyObject* call_frame(BodyWrapper wrapper, PyObject* const* args, Py_ssize_t nargs,
                     PyObject* kwnames) noexcept {
  const TextArgumentScope texts;  // first: on a thread's first call it prepares for exceptions
  try {
    PyRef result = wrapper(args, nargs, kwnames);
    // A wrapper that returns an empty result without throwing still leaves an exception set.
    if (!result) set_system_error_if_none();
    return result.release();
  } catch (...) {
    raise_current_exception();
  }
  return nullptr;
}

}  // namespace lisanet::py
