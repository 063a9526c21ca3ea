/*
 * Places a fast call's positional arguments and keyword values into one slot per parameter of a
 * Signature, raising the interpreter's own TypeError messages when they do not fit; is_named
 * matches keywords without creating Python objects.
 */
#include "module/binding.h"

#include <cstring>
#include <string_view>

#include "module/python_errors.h"

namespace lisanet::py {
namespace {

// Whether a keyword (any str) is this name. The names are ASCII, so a keyword that is not never is
// one; comparing the bytes in place is what keeps a call with keywords cheap.
bool is_named(PyObject* keyword, std::string_view name) {
#if PY_VERSION_HEX < 0x030C0000
  if (PyUnicode_READY(keyword) < 0) throw_python_error();
#endif
  // Length is compared before memcmp, so no byte past the keyword's data is read; a non-ASCII
  // keyword never matches.
  return PyUnicode_IS_ASCII(keyword) &&
         static_cast<std::size_t>(PyUnicode_GET_LENGTH(keyword)) == name.size() &&
         std::memcmp(PyUnicode_DATA(keyword), name.data(), name.size()) == 0;
}

}  // namespace

Arguments bind_any_arguments(const Signature& signature, PyObject* const* args, Py_ssize_t nargs,
                             PyObject* kwnames) {
  Arguments bound(signature);
  PyObject** slots = bound.slots_;
  const char* name = signature.name();
  // Example: with one required and three positional parameters, five arguments give "takes from 1
  // to 3 positional arguments but 5 were given".
  if (nargs > signature.positional()) {
    if (signature.required() == signature.positional()) {
      PyErr_Format(PyExc_TypeError, "%s() takes %d positional arguments but %zd were given", name,
                   signature.positional(), nargs);
    } else {
      PyErr_Format(PyExc_TypeError,
                   "%s() takes from %d to %d positional arguments but %zd were given", name,
                   signature.required(), signature.positional(), nargs);
    }
    throw_python_error();
  }
  for (Py_ssize_t i = 0; i < nargs; ++i) slots[i] = args[i];
  const Py_ssize_t nkw = kwnames != nullptr ? PyTuple_GET_SIZE(kwnames) : 0;
  for (Py_ssize_t k = 0; k < nkw; ++k) {
    PyObject* keyword = PyTuple_GET_ITEM(kwnames, k);
    int index = -1;
    for (int p = 0; p < signature.count(); ++p) {
      if (is_named(keyword, signature.parameter_name(p))) {
        index = p;
        break;
      }
    }
    if (index < 0) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", name, keyword);
      throw_python_error();
    }
    // A slot already filled, by a positional argument or an earlier keyword, means the argument
    // was given twice.
    if (slots[index] != nullptr) {
      PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", name,
                   signature.parameter(index).name);
      throw_python_error();
    }
    // Keyword values follow the nargs positional ones in args, in kwnames order.
    slots[index] = args[nargs + k];
  }
  // Only the first required() slots need checking, since keyword-only parameters always have a
  // default.
  for (int p = 0; p < signature.required(); ++p) {
    if (slots[p] == nullptr) {
      PyErr_Format(PyExc_TypeError, "%s() missing 1 required positional argument: '%s'", name,
                   signature.parameter(p).name);
      throw_python_error();
    }
  }
  return bound;
}

}  // namespace lisanet::py
