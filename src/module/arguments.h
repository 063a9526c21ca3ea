// Argument extraction and conversion: Python arguments into the system's own values. Every failure
// sets a Python exception and throws PythonError before a body runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "module/py_ref.h"

namespace lisanet::py {

// The parameter description of one function: all parameters are positional-or-keyword, the first
// `required` of them are required, the others default to None.
struct Signature {
  const char* name;
  const char* params[3];
  int count;
  int required;
};

inline constexpr int kMaxParams = 3;

// Fills one slot per parameter (nullptr = not given) from the fast-call arguments, with the
// interpreter's own messages for too many positional arguments, an unknown or repeated keyword and
// a missing required argument, checked in that order.
void extract_arguments(const Signature& signature, PyObject* const* args, Py_ssize_t nargs,
                       PyObject* kwnames, PyObject* (&slots)[kMaxParams]);

// A map of named switches (config); the order of the caller's dict is not kept.
using SwitchMap = std::vector<std::pair<std::string, bool>>;

// Looks a switch up; a missing key reads as false.
bool switch_value(const SwitchMap& map, std::string_view key);

// Per-slot conversions. A TypeError raised by a conversion is re-raised as a TypeError whose
// message starts with "argument '<param>': " (its __cause__ kept); other errors pass unchanged.
//
// text: a str or str subclass, viewed in place as UTF-8 (valid while the argument lives); lone
// surrogates raise the interpreter's UnicodeEncodeError.
std::string_view extract_text(PyObject* slot, const char* param);
// optional text: an empty slot or None gives nothing.
std::optional<std::string_view> extract_optional_text(PyObject* slot, const char* param);
// optional list of texts: any sequence of str except a str itself; items copied in order.
std::optional<std::vector<std::string>> extract_optional_text_list(PyObject* slot,
                                                                   const char* param);
// optional map of switches: a dict of str to bool (NumPy boolean scalars read by their truth).
std::optional<SwitchMap> extract_optional_switch_map(PyObject* slot, const char* param);

}  // namespace lisanet::py
