// Result building: the small set of value kinds from which every result is made. Keys and fixed
// labels are StaticStr (all of them defined in keys.h): created and interned once, then reused by
// every call.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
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

// A fixed label, shared by every result.
inline PyRef make_label(const StaticStr& label) { return PyRef::borrow(label.get()); }

// The label among `labels` (StaticStr objects, or pointers to them) whose text is `text`, shared
// by every result; a text that is none of them is still returned, as a new str.
inline const StaticStr& label_of(const StaticStr& label) { return label; }
inline const StaticStr& label_of(const StaticStr* label) { return *label; }
template <typename Labels>
PyRef make_label(const Labels& labels, std::string_view text) {
  for (const auto& entry : labels) {
    const StaticStr& label = label_of(entry);
    if (label.text() == text) return make_label(label);
  }
  return make_text(text);
}

// Inserts key -> value; a failed insertion ends the call with its Python error.
void set_item(PyObject* dict, const StaticStr& key, PyRef value);

// One key and its value, for make_dict.
struct Item {
  const StaticStr& key;
  PyRef value;
};

// A result dict of these items, keys in the order given. The values are made before the dict, in
// order; on any failure everything made so far is released.
PyRef make_dict(std::initializer_list<Item> items);

// A list of the records' length, each converted by build(record) -> PyRef, in order.
template <typename Records, typename Build>
PyRef build_list(const Records& records, Build build) {
  PyRef list = new_list(std::size(records));
  Py_ssize_t i = 0;
  for (const auto& record : records) PyList_SET_ITEM(list.get(), i++, build(record).release());
  return list;
}

}  // namespace lisanet::py
