#include "module/python_errors.h"

#include <exception>
#include <utility>

#include "common/errors.h"

namespace lisanet::py {
namespace {

PyRef fetch_exception() {
#if PY_VERSION_HEX >= 0x030C0000
  return PyRef(PyErr_GetRaisedException());
#else
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  if (traceback != nullptr && value != nullptr) PyException_SetTraceback(value, traceback);
  Py_XDECREF(type);
  Py_XDECREF(traceback);
  return PyRef(value);
#endif
}

void restore_exception(PyRef exc) {
#if PY_VERSION_HEX >= 0x030C0000
  PyErr_SetRaisedException(exc.release());
#else
  PyObject* value = exc.release();
  PyErr_Restore(Py_NewRef(reinterpret_cast<PyObject*>(Py_TYPE(value))), value,
                PyException_GetTraceback(value));
#endif
}

}  // namespace

void set_system_error_if_none() noexcept {
  if (!PyErr_Occurred()) {
    PyErr_SetString(PyExc_SystemError, "attempted to fetch exception but none was set");
  }
}

void throw_python_error() {
  set_system_error_if_none();
  throw PythonError{};
}

void api_call_failed() {
  // Out of memory while building a result is the caller's to handle, as it is in the core.
  if (PyErr_ExceptionMatches(PyExc_MemoryError)) throw PythonError{};
  if (PyErr_Occurred()) PyErr_Print();
  throw FatalError("Python API call failed");
}

void fail_argument(const char* param) {
  if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw_python_error();
  PyRef exc = fetch_exception();
  if (exc && Py_TYPE(exc.get()) == reinterpret_cast<PyTypeObject*>(PyExc_TypeError)) {
    PyRef message(PyObject_Str(exc.get()));
    if (!message) throw_python_error();
    PyRef text(PyUnicode_FromFormat("argument '%s': %U", param, message.get()));
    if (!text) throw_python_error();
    PyRef replacement(PyObject_CallOneArg(PyExc_TypeError, text.get()));
    if (!replacement) throw_python_error();
    if (PyObject* cause = PyException_GetCause(exc.get())) {
      PyException_SetCause(replacement.get(), cause);  // steals the new reference
    }
    exc = std::move(replacement);
  }
  restore_exception(std::move(exc));
  throw PythonError{};
}

void prepare_thread_for_exceptions() noexcept {
  // Reading the count of uncaught exceptions makes the runtime create the thread's exception state.
  // The function is declared pure, so the result goes to a volatile to keep the call.
  [[maybe_unused]] volatile int uncaught = std::uncaught_exceptions();
}

}  // namespace lisanet::py
