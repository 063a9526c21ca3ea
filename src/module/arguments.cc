#include "module/arguments.h"

#include <cstring>
#include <memory>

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

// Writes the UTF-8 of n code units; false at a lone surrogate (only 2- and 4-byte kinds hold them).
template <typename Unit>
bool encode_utf8(const Unit* in, std::size_t n, char*& out) {
  char* o = out;
  for (std::size_t i = 0; i < n; ++i) {
    const Py_UCS4 c = in[i];
    if (c < 0x80) {
      *o++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *o++ = static_cast<char>(0xC0 | (c >> 6));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      if (c >= 0xD800 && c <= 0xDFFF) return false;
      *o++ = static_cast<char>(0xE0 | (c >> 12));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *o++ = static_cast<char>(0xF0 | (c >> 18));
      *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out = o;
  return true;
}

// The most UTF-8 bytes a non-ASCII str can need: each code unit of a kind encodes to at most
// kind + 1 bytes (a 1-byte unit to 2, a 2-byte unit to 3, a 4-byte unit to 4).
std::size_t max_utf8_size(PyObject* str) {
  const auto kind = static_cast<std::size_t>(PyUnicode_KIND(str));
  return static_cast<std::size_t>(PyUnicode_GET_LENGTH(str)) * (kind == 4 ? 4 : kind + 1);
}

// Encodes a non-ASCII str into out (at least max_utf8_size bytes); returns the byte count. A lone
// surrogate raises the interpreter's own UnicodeEncodeError (same position and reason as
// str.encode) by letting the interpreter encode the string, which leaves no copy behind.
std::size_t encode_str(PyObject* str, char* out) {
  const void* data = PyUnicode_DATA(str);
  const auto n = static_cast<std::size_t>(PyUnicode_GET_LENGTH(str));
  char* end = out;
  bool ok = true;
  switch (PyUnicode_KIND(str)) {
    case PyUnicode_1BYTE_KIND:
      ok = encode_utf8(static_cast<const Py_UCS1*>(data), n, end);
      break;
    case PyUnicode_2BYTE_KIND:
      ok = encode_utf8(static_cast<const Py_UCS2*>(data), n, end);
      break;
    default:
      ok = encode_utf8(static_cast<const Py_UCS4*>(data), n, end);
      break;
  }
  if (!ok) {
    PyRef encoded(PyUnicode_AsUTF8String(str));
    if (encoded) PyErr_SetString(PyExc_SystemError, "lisanet: a surrogate encoded without error");
    throw_python_error();
  }
  return static_cast<std::size_t>(end - out);
}

// Strings made by the deprecated C API of 3.11 and older may not hold their characters yet.
void make_ready(PyObject* str) {
#if PY_VERSION_HEX < 0x030C0000
  if (PyUnicode_READY(str) < 0) throw_python_error();
#else
  static_cast<void>(str);
#endif
}

std::string_view ascii_view(PyObject* str) {
  return {static_cast<const char*>(PyUnicode_DATA(str)),
          static_cast<std::size_t>(PyUnicode_GET_LENGTH(str))};
}

// An owned UTF-8 copy of a str (list items and switch names outlive any one buffer).
std::string utf8_string(PyObject* str) {
  make_ready(str);
  if (PyUnicode_IS_ASCII(str)) return std::string(ascii_view(str));
  std::string out(max_utf8_size(str), '\0');
  out.resize(encode_str(str, out.data()));
  return out;
}

// A growable byte buffer that is never zero-filled (its bytes are always written before use).
class Utf8Buffer {
 public:
  char* reserve(std::size_t size) {
    if (size > capacity_) {
      data_.reset();
      capacity_ = 0;
      data_ = std::make_unique_for_overwrite<char[]>(size);
      capacity_ = size;
    }
    return data_.get();
  }
  std::size_t capacity() const { return capacity_; }
  void release() {
    data_.reset();
    capacity_ = 0;
  }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
};

}  // namespace

// The calling thread's state, read once per call. Trivially destructible, so reaching it costs no
// initialization check; the buffers it points to live in thread_buffers, which frees them when the
// thread ends. Buffers below `used` hold texts of calls still running; a buffer's storage does not
// move when the vector grows, so views into it stay valid.
struct ThreadTexts {
  std::size_t used = 0;
  std::vector<Utf8Buffer>* buffers = nullptr;  // set by the thread's first call
};

namespace {

thread_local ThreadTexts thread_texts;
thread_local std::vector<Utf8Buffer> thread_buffers;

// Buffers up to this size are kept for the thread's next call; larger ones are freed on return.
constexpr std::size_t kKeptBufferBytes = std::size_t{1} << 20;

std::string_view utf8_view(PyObject* str) {
  make_ready(str);
  if (PyUnicode_IS_ASCII(str)) return ascii_view(str);
  ThreadTexts& texts = thread_texts;
  if (texts.buffers == nullptr) texts.buffers = &thread_buffers;  // outside any call frame
  std::vector<Utf8Buffer>& buffers = *texts.buffers;
  if (texts.used == buffers.size()) buffers.emplace_back();
  Utf8Buffer& buffer = buffers[texts.used++];
  char* out = buffer.reserve(max_utf8_size(str));
  return {out, encode_str(str, out)};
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

TextArgumentScope::TextArgumentScope() noexcept : texts_(&thread_texts), mark_(texts_->used) {
  if (texts_->buffers == nullptr) {
    // The thread's first call: everything that a thread allocates lazily, allocated now, while
    // memory is still there (registering thread_buffers' cleanup allocates, too).
    prepare_thread_for_exceptions();
    texts_->buffers = &thread_buffers;
  }
}

TextArgumentScope::~TextArgumentScope() {
  if (texts_->used == mark_) return;  // no non-ASCII text in this call
  std::vector<Utf8Buffer>& buffers = *texts_->buffers;
  for (std::size_t i = mark_; i < texts_->used; ++i) {
    if (buffers[i].capacity() > kKeptBufferBytes) buffers[i].release();
  }
  texts_->used = mark_;
}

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
    // No reservation from the sequence's length: an object may claim any length, and storage
    // should follow only what it really yields.
    std::vector<std::string> items;
    PyRef iterator(PyObject_GetIter(slot));
    if (!iterator) throw_python_error();
    while (PyRef item{PyIter_Next(iterator.get())}) {
      if (!PyUnicode_Check(item.get())) throw_conversion_error(item.get(), kTargetString);
      items.push_back(utf8_string(item.get()));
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
      std::string name = utf8_string(key);
      map.emplace_back(std::move(name), convert_switch(value));
    }
    return map;
  } catch (const PythonError&) {
    fail_argument(param);
  }
}

}  // namespace lisanet::py
