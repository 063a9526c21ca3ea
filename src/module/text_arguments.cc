#include "module/text_arguments.h"

#include <memory>
#include <vector>

#include "common/utf8.h"
#include "module/python_errors.h"

namespace lisanet::py {
namespace {

constexpr bool is_surrogate(char32_t c) { return c - 0xD800 < 0x800; }

// Writes the UTF-8 of n code units at out; false at a lone surrogate (only the 2- and 4-byte kinds
// can hold one).
template <typename Unit>
bool encode_units(const Unit* in, std::size_t n, char*& out) {
  char* o = out;
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t c = in[i];
    if (c < 0x80) {  // spaces, digits and punctuation, frequent in every script
      *o++ = static_cast<char>(c);
      continue;
    }
    // Surrogates lie above U+07FF: the letters of most scripts skip the test.
    if (sizeof(Unit) > 1 && c >= 0x800 && is_surrogate(c)) return false;
    o = encode_utf8(c, o);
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
      ok = encode_units(static_cast<const Py_UCS1*>(data), n, end);
      break;
    case PyUnicode_2BYTE_KIND:
      ok = encode_units(static_cast<const Py_UCS2*>(data), n, end);
      break;
    default:
      ok = encode_units(static_cast<const Py_UCS4*>(data), n, end);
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

std::string_view text_view(PyObject* str) {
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

std::string text_copy(PyObject* str) {
  make_ready(str);
  if (PyUnicode_IS_ASCII(str)) return std::string(ascii_view(str));
  std::string out(max_utf8_size(str), '\0');
  out.resize(encode_str(str, out.data()));
  return out;
}

}  // namespace lisanet::py
