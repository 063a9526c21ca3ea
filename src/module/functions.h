// The nine Python functions: their parameter descriptions and body wrappers. Each wrapper extracts
// and converts its arguments, runs the core and builds the result (see call_frame.h).
#pragma once

#include "module/arguments.h"
#include "module/call_frame.h"

namespace lisanet::py {

inline constexpr Signature kAnalyzeSignature{"analyze", {"phrase", "mode", "fields"}, 3, 1};
inline constexpr Signature kRunNerSignature{"run_ner", {"phrase", "labels", "config"}, 3, 1};
inline constexpr Signature kRunCodeswitchSignature{"run_codeswitch", {"phrase"}, 1, 1};
inline constexpr Signature kLookupSignature{"lookup", {"word"}, 1, 1};
inline constexpr Signature kNormalizeArabicSignature{"normalize_arabic", {"text"}, 1, 1};
inline constexpr Signature kArabiziToArabicSignature{"arabizi_to_arabic", {"text"}, 1, 1};
inline constexpr Signature kNormalizeSignature{"normalize", {"text"}, 1, 1};
inline constexpr Signature kTokenizeSignature{"tokenize", {"text"}, 1, 1};
inline constexpr Signature kDetectScriptSignature{"detect_script", {"text"}, 1, 1};

PyRef analyze_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyRef run_ner_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyRef run_codeswitch_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyRef lookup_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyRef normalize_arabic_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyRef arabizi_to_arabic_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyRef normalize_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyRef tokenize_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyRef detect_script_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

// Extracts the single text argument of a one-parameter function.
std::string_view extract_single_text(const Signature& signature, PyObject* const* args,
                                     Py_ssize_t nargs, PyObject* kwnames);

}  // namespace lisanet::py
