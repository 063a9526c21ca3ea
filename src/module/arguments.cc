#include "module/arguments.h"

#include <cstring>

#include "module/call_frame.h"

namespace lisanet::py {
namespace {

// The target words of the conversion error "'<type>' object cannot be converted to '<target>'".
constexpr const char* kTargetString = "str";
constexpr const char* kTargetSequence = "Sequence";
constexpr const char* kTargetDict = "dict";
constexpr const char* kTargetBool = "bool";

[[noreturn]] void throw_conversion_error(PyObject* obj, const char* target) {
  PyRef qualname(PyType_GetQualName(Py_TYPE(obj)));
  if (qualname) {
    PyErr_Format(PyExc_TypeError, "'%U' object cannot be converted to '%s'", qualname.get(),
                 target);
  }
  throw_python_error();
}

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

// Names the parameter in a TypeError raised while converting it.
[[noreturn]] void fail_argument(const char* param) {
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

std::string_view utf8_view(PyObject* str) {
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(str, &size);
  if (data == nullptr) throw_python_error();
  return {data, static_cast<std::size_t>(size)};
}

bool is_given(PyObject* slot) { return slot != nullptr && slot != Py_None; }

// NumPy's boolean scalar type (numpy.bool_, named "bool" since NumPy 2), recognised by name so that
// NumPy need not be imported.
bool is_numpy_bool_type(PyTypeObject* type) {
  PyRef name(PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), "__name__"));
  PyRef module(name ? PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), "__module__")
                    : nullptr);
  if (!name || !module) {
    PyErr_Clear();
    return false;
  }
  return PyUnicode_Check(module.get()) &&
         PyUnicode_CompareWithASCIIString(module.get(), "numpy") == 0 &&
         PyUnicode_Check(name.get()) &&
         (PyUnicode_CompareWithASCIIString(name.get(), "bool_") == 0 ||
          PyUnicode_CompareWithASCIIString(name.get(), "bool") == 0);
}

bool convert_switch(PyObject* value) {
  PyTypeObject* type = Py_TYPE(value);
  if (type == &PyBool_Type) return value == Py_True;
  if (!is_numpy_bool_type(type)) throw_conversion_error(value, kTargetBool);
  inquiry to_bool = type->tp_as_number != nullptr ? type->tp_as_number->nb_bool : nullptr;
  if (to_bool == nullptr) {
    PyRef qualname(PyType_GetQualName(type));
    if (qualname) {
      PyErr_Format(PyExc_TypeError, "object of type '%U' does not define a '__bool__' conversion",
                   qualname.get());
    }
    throw_python_error();
  }
  const int truth = to_bool(value);
  if (truth < 0) throw_python_error();
  return truth != 0;
}

}  // namespace

void extract_arguments(const Signature& signature, PyObject* const* args, Py_ssize_t nargs,
                       PyObject* kwnames, PyObject* (&slots)[kMaxParams]) {
  for (PyObject*& slot : slots) slot = nullptr;
  if (nargs > signature.count) {
    if (signature.required == signature.count) {
      PyErr_Format(PyExc_TypeError, "%s() takes %d positional arguments but %zd were given",
                   signature.name, signature.count, nargs);
    } else {
      PyErr_Format(PyExc_TypeError,
                   "%s() takes from %d to %d positional arguments but %zd were given",
                   signature.name, signature.required, signature.count, nargs);
    }
    throw_python_error();
  }
  for (Py_ssize_t i = 0; i < nargs; ++i) slots[i] = args[i];
  const Py_ssize_t nkw = kwnames != nullptr ? PyTuple_GET_SIZE(kwnames) : 0;
  for (Py_ssize_t k = 0; k < nkw; ++k) {
    PyObject* keyword = PyTuple_GET_ITEM(kwnames, k);
    int index = -1;
    for (int p = 0; p < signature.count; ++p) {
      if (PyUnicode_CompareWithASCIIString(keyword, signature.params[p]) == 0) {
        index = p;
        break;
      }
    }
    if (index < 0) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", signature.name,
                   keyword);
      throw_python_error();
    }
    if (slots[index] != nullptr) {
      PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", signature.name,
                   signature.params[index]);
      throw_python_error();
    }
    slots[index] = args[nargs + k];
  }
  for (int p = 0; p < signature.required; ++p) {
    if (slots[p] == nullptr) {
      PyErr_Format(PyExc_TypeError, "%s() missing 1 required positional argument: '%s'",
                   signature.name, signature.params[p]);
      throw_python_error();
    }
  }
}

bool switch_value(const SwitchMap& map, std::string_view key) {
  for (const auto& [name, value] : map) {
    if (name == key) return value;
  }
  return false;
}

std::string_view extract_text(PyObject* slot, const char* param) {
  try {
    if (!PyUnicode_Check(slot)) throw_conversion_error(slot, kTargetString);
    return utf8_view(slot);
  } catch (const PythonError&) {
    fail_argument(param);
  }
}

std::optional<std::string_view> extract_optional_text(PyObject* slot, const char* param) {
  if (!is_given(slot)) return std::nullopt;
  return extract_text(slot, param);
}

std::optional<std::vector<std::string>> extract_optional_text_list(PyObject* slot,
                                                                   const char* param) {
  if (!is_given(slot)) return std::nullopt;
  try {
    if (PyUnicode_Check(slot)) {
      PyErr_SetString(PyExc_TypeError, "a single str is not accepted as a sequence of str");
      throw_python_error();
    }
    if (!PySequence_Check(slot)) throw_conversion_error(slot, kTargetSequence);
    std::vector<std::string> items;
    const Py_ssize_t size = PySequence_Size(slot);
    if (size < 0) {
      PyErr_Clear();
    } else {
      items.reserve(static_cast<std::size_t>(size));
    }
    PyRef iterator(PyObject_GetIter(slot));
    if (!iterator) throw_python_error();
    while (PyRef item{PyIter_Next(iterator.get())}) {
      if (!PyUnicode_Check(item.get())) throw_conversion_error(item.get(), kTargetString);
      items.emplace_back(utf8_view(item.get()));
    }
    if (PyErr_Occurred()) throw_python_error();
    return items;
  } catch (const PythonError&) {
    fail_argument(param);
  }
}

std::optional<SwitchMap> extract_optional_switch_map(PyObject* slot, const char* param) {
  if (!is_given(slot)) return std::nullopt;
  try {
    if (!PyDict_Check(slot)) throw_conversion_error(slot, kTargetDict);
    SwitchMap map;
    map.reserve(static_cast<std::size_t>(PyDict_GET_SIZE(slot)));
    Py_ssize_t pos = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(slot, &pos, &key, &value)) {
      if (!PyUnicode_Check(key)) throw_conversion_error(key, kTargetString);
      // Hold both while converting: a NumPy truth conversion runs Python code.
      PyRef held_key = PyRef::borrow(key);
      PyRef held_value = PyRef::borrow(value);
      std::string name(utf8_view(key));
      map.emplace_back(std::move(name), convert_switch(value));
    }
    return map;
  } catch (const PythonError&) {
    fail_argument(param);
  }
}

}  // namespace lisanet::py
