// Result building: the small set of value kinds from which every result is made. Keys and fixed
// labels are StaticStr: created and interned once, then reused by every call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "module/py_ref.h"

namespace lisanet::py {

// A fixed string (dict key or label) whose Python object is created on first use and kept.
class StaticStr {
 public:
  explicit constexpr StaticStr(std::string_view text) : text_(text) {}
  StaticStr(const StaticStr&) = delete;
  StaticStr& operator=(const StaticStr&) = delete;
  // Borrowed reference, valid for the life of the process.
  PyObject* get() const;
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
  mutable PyObject* object_ = nullptr;
};

// A failed object creation: a pending MemoryError ends the call as it is; any other pending error
// is printed and the fatal internal error "Python API call failed" thrown.
[[noreturn]] void api_call_failed();

PyRef make_text(std::string_view utf8);
PyRef make_float(double value);
PyRef make_count(std::uint64_t value);
PyRef make_bool(bool value);
PyRef make_none();
// The text, or None when absent.
inline PyRef make_optional_text(std::optional<std::string_view> utf8) {
  return utf8 ? make_text(*utf8) : make_none();
}
PyRef new_result_dict();
PyRef new_list(std::size_t size);

// Inserts key -> value; a failed insertion ends the call with its Python error.
void set_item(PyObject* dict, const StaticStr& key, PyRef value);

inline void set_text(PyObject* dict, const StaticStr& key, std::string_view value) {
  set_item(dict, key, make_text(value));
}
inline void set_label(PyObject* dict, const StaticStr& key, const StaticStr& value) {
  set_item(dict, key, PyRef::borrow(value.get()));
}
inline void set_optional_text(PyObject* dict, const StaticStr& key,
                              std::optional<std::string_view> value) {
  set_item(dict, key, make_optional_text(value));
}
inline void set_optional_text(PyObject* dict, const StaticStr& key,
                              const std::optional<std::string>& value) {
  set_item(dict, key, value ? make_text(*value) : make_none());
}
inline void set_float(PyObject* dict, const StaticStr& key, double value) {
  set_item(dict, key, make_float(value));
}
inline void set_count(PyObject* dict, const StaticStr& key, std::uint64_t value) {
  set_item(dict, key, make_count(value));
}
inline void set_bool(PyObject* dict, const StaticStr& key, bool value) {
  set_item(dict, key, make_bool(value));
}
inline void set_list(PyObject* dict, const StaticStr& key, PyRef list) {
  set_item(dict, key, std::move(list));
}
inline void set_dict(PyObject* dict, const StaticStr& key, PyRef value) {
  set_item(dict, key, std::move(value));
}

// A list of the records' length, each converted by build(record) -> PyRef, in order.
template <typename Records, typename Build>
PyRef build_list(const Records& records, Build build) {
  PyRef list = new_list(std::size(records));
  Py_ssize_t i = 0;
  for (const auto& record : records) PyList_SET_ITEM(list.get(), i++, build(record).release());
  return list;
}

}  // namespace lisanet::py
