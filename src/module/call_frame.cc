#include "module/call_frame.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "common/errors.h"

namespace lisanet::py {
namespace {

constexpr const char* kGenericFatalText = "lisanet: an internal error occurred";

[[noreturn]] void terminate_escaped(const char* what) noexcept {
  std::fprintf(stderr, "lisanet: a fatal error escaped the module boundary: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

// Created on first need and kept for the life of the process; deliberately not a module attribute.
PyObject* fatal_internal_error_type() noexcept {
  static PyObject* type = nullptr;
  if (type == nullptr) {
    type = PyErr_NewExceptionWithDoc(
        "lisanet.FatalInternalError",
        "A failure inside lisanet that no call can recover from, such as an embedded document that "
        "cannot be read. Derived from BaseException so that 'except Exception' does not hide it.",
        PyExc_BaseException, nullptr);
    if (type == nullptr) terminate_escaped("Failed to initialize new exception type.");
  }
  return type;
}

}  // namespace

void raise_fatal_internal_error(const char* text) noexcept {
  PyErr_SetString(fatal_internal_error_type(), text != nullptr ? text : kGenericFatalText);
}

void throw_python_error() {
  if (!PyErr_Occurred()) {
    PyErr_SetString(PyExc_SystemError, "attempted to fetch exception but none was set");
  }
  throw PythonError{};
}

PyObject* call_frame(BodyWrapper wrapper, PyObject* const* args, Py_ssize_t nargs,
                     PyObject* kwnames) noexcept {
  try {
    PyRef result = wrapper(args, nargs, kwnames);
    if (!result && !PyErr_Occurred()) {
      PyErr_SetString(PyExc_SystemError, "attempted to fetch exception but none was set");
    }
    return result.release();
  } catch (const PythonError&) {
    if (!PyErr_Occurred()) {
      PyErr_SetString(PyExc_SystemError, "attempted to fetch exception but none was set");
    }
  } catch (const FatalError& e) {
    raise_fatal_internal_error(*e.what() != '\0' ? e.what() : nullptr);
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (...) {
    raise_fatal_internal_error(nullptr);
  }
  return nullptr;
}

}  // namespace lisanet::py
