// detect_script, normalize_arabic, arabizi_to_arabic, normalize.
#include "module/builders.h"
#include "module/functions.h"
#include "script/arabizi.h"
#include "script/normalize.h"
#include "script/normalize_arabic.h"
#include "script/script.h"

namespace lisanet::py {
namespace {

const StaticStr kArabic{"arabic"};
const StaticStr kLatin{"latin"};
const StaticStr kMixed{"mixed"};
const StaticStr kUnknown{"unknown"};

const StaticStr kNormalizeArabic{"normalize_arabic"};
const StaticStr kArabiziToArabic{"arabizi_to_arabic"};
const StaticStr kNone{"none"};

const StaticStr kOriginal{"original"};
const StaticStr kNormalized{"normalized"};
const StaticStr kScript{"script"};
const StaticStr kMethod{"method"};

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

const StaticStr& method_str(NormalizeMethod method) {
  switch (method) {
    case NormalizeMethod::kNormalizeArabic:
      return kNormalizeArabic;
    case NormalizeMethod::kArabiziToArabic:
      return kArabiziToArabic;
    case NormalizeMethod::kMixed:
      return kMixed;  // the same word as the script label
    case NormalizeMethod::kNone:
      break;
  }
  return kNone;
}

}  // namespace

PyRef detect_script_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const std::string_view text = extract_single_text(kDetectScriptSignature, args, nargs, kwnames);
  return PyRef::borrow(script_str(detect_script(text)).get());
}

PyRef normalize_arabic_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const std::string_view text =
      extract_single_text(kNormalizeArabicSignature, args, nargs, kwnames);
  return make_text(normalize_arabic(text));
}

PyRef arabizi_to_arabic_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const std::string_view text =
      extract_single_text(kArabiziToArabicSignature, args, nargs, kwnames);
  return make_text(arabizi_to_arabic(text));
}

PyRef normalize_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const std::string_view text = extract_single_text(kNormalizeSignature, args, nargs, kwnames);
  const Normalization result = normalize(text);
  PyRef dict = new_result_dict();
  set_text(dict.get(), kOriginal, text);
  set_text(dict.get(), kNormalized, result.normalized);
  set_label(dict.get(), kScript, script_str(result.script));
  set_label(dict.get(), kMethod, method_str(result.method));
  return dict;
}

}  // namespace lisanet::py
