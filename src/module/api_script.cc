// detect_script, normalize_arabic, arabizi_to_arabic, normalize.
#include "module/builders.h"
#include "module/functions.h"
#include "script/normalize.h"
#include "script/script.h"

namespace lisanet::py {
namespace {

const StaticStr kArabic{"arabic"};
const StaticStr kLatin{"latin"};
const StaticStr kMixed{"mixed"};
const StaticStr kUnknown{"unknown"};

const StaticStr& script_str(Script script) {
  switch (script) {
    case Script::kArabic:
      return kArabic;
    case Script::kLatin:
      return kLatin;
    case Script::kMixed:
      return kMixed;
    case Script::kUnknown:
      break;
  }
  return kUnknown;
}

}  // namespace

PyRef detect_script_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const std::string_view text = extract_single_text(kDetectScriptSpec, args, nargs, kwnames);
  return PyRef::borrow(script_str(detect_script(text)).get());
}

PyRef normalize_arabic_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const std::string_view text = extract_single_text(kNormalizeArabicSpec, args, nargs, kwnames);
  return make_text(normalize_arabic(text));
}

PyRef arabizi_to_arabic_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  extract_single_text(kArabiziToArabicSpec, args, nargs, kwnames);
  not_implemented(kArabiziToArabicSpec);
}

PyRef normalize_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  extract_single_text(kNormalizeSpec, args, nargs, kwnames);
  not_implemented(kNormalizeSpec);
}

}  // namespace lisanet::py
