/*
 * Creates the Python values that results are built from, turning each failed API call into a
 * thrown error, and caches the interned object behind each StaticStr.
 */
#include "module/builders.h"

#include "module/python_errors.h"

namespace lisanet::py {

PyObject* StaticStr::get() const {
  if (object_ == nullptr) {
    PyObject* created =
        PyUnicode_FromStringAndSize(text_.data(), static_cast<Py_ssize_t>(text_.size()));
    if (created == nullptr) api_call_failed();
    // Interning may swap created for an equal str that is already interned; object_ then holds
    // that reference for the rest of the process.
    PyUnicode_InternInPlace(&created);
    object_ = created;  // kept for the life of the process
  }
  return object_;
}

PyRef make_text(std::string_view utf8) {
  PyRef s(PyUnicode_FromStringAndSize(utf8.data(), static_cast<Py_ssize_t>(utf8.size())));
  if (!s) api_call_failed();
  return s;
}

PyRef make_float(double value) {
  PyRef f(PyFloat_FromDouble(value));
  if (!f) api_call_failed();
  return f;
}

PyRef make_count(std::uint64_t value) {
  PyRef n(PyLong_FromUnsignedLongLong(value));
  if (!n) api_call_failed();
  return n;
}

// Borrowing the singleton gives the caller its own reference to it.
PyRef make_bool(bool value) { return PyRef::borrow(value ? Py_True : Py_False); }

PyRef make_none() { return PyRef::borrow(Py_None); }

PyRef new_result_dict() {
  PyRef d(PyDict_New());
  if (!d) api_call_failed();
  return d;
}

PyRef new_list(std::size_t size) {
  PyRef list(PyList_New(static_cast<Py_ssize_t>(size)));
  if (!list) api_call_failed();
  return list;
}

void set_item(PyObject* dict, const StaticStr& key, PyRef value) {
  // PyDict_SetItem takes its own reference, and the value's PyRef drops the caller's when this
  // returns.
  if (PyDict_SetItem(dict, key.get(), value.get()) < 0) throw_python_error();
}

PyRef make_dict(std::initializer_list<Item> items) {
  PyRef dict = new_result_dict();
  for (const Item& item : items) {
    if (PyDict_SetItem(dict.get(), item.key.get(), item.value.get()) < 0) throw_python_error();
  }
  return dict;
}

}  // namespace lisanet::py
