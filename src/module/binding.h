// Argument binding. A function's parameters are declared once, as a Signature; from it come both
// the placing of the fast-call arguments into one slot per parameter, with the interpreter's own
// messages, and the text signature that inspect.signature reads.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "module/py_ref.h"

namespace lisanet::py {

inline constexpr int kMaxParameters = 4;

struct Parameter {
  const char* name = nullptr;
  const char* default_value = nullptr;  // as the text signature shows it ("None"); null: required
  bool keyword_only = false;
};

// A function's name and parameters: positional-or-keyword ones first (the required ones before
// those with a default), then keyword-only ones, which all have a default. A declaration that
// breaks this order does not compile.
class Signature {
 public:
  constexpr Signature(const char* name, std::initializer_list<Parameter> parameters) : name_(name) {
    for (const Parameter& p : parameters) add(p);
  }

  // The same function with one more parameter, keyword-only, that selects the profile.
  constexpr Signature with_profile(Parameter parameter) const {
    Signature s = *this;
    parameter.keyword_only = true;
    s.profile_ = s.count_;
    s.add(parameter);
    return s;
  }

  constexpr const char* name() const { return name_; }
  constexpr const Parameter& parameter(int i) const { return parameters_[i]; }
  // The parameter's name as a view, its length counted once.
  constexpr std::string_view parameter_name(int i) const { return names_[i]; }
  constexpr int count() const { return count_; }
  constexpr int positional() const { return positional_; }
  constexpr int required() const { return required_; }
  // The slot of the parameter that selects the profile, or -1 when the function has none.
  constexpr int profile() const { return profile_; }

 private:
  constexpr void add(const Parameter& p) {
    // Throwing while a constant is evaluated stops the build: these are declaration faults.
    if (count_ == kMaxParameters) throw "too many parameters";
    if (p.keyword_only) {
      if (p.default_value == nullptr) throw "a keyword-only parameter needs a default";
    } else {
      if (positional_ != count_) throw "a positional parameter after a keyword-only one";
      if (p.default_value == nullptr && required_ != count_) {
        throw "a required parameter after one with a default";
      }
      ++positional_;
      if (p.default_value == nullptr) ++required_;
    }
    names_[count_] = p.name;
    parameters_[count_++] = p;
  }

  const char* name_;
  std::array<Parameter, kMaxParameters> parameters_{};
  std::array<std::string_view, kMaxParameters> names_{};
  int count_ = 0;
  int positional_ = 0;
  int required_ = 0;
  int profile_ = -1;
};

// The arguments of one call, one slot per parameter of its signature (nullptr: not given).
class Arguments {
 public:
  explicit Arguments(const Signature& signature) : signature_(&signature) {}
  const Signature& signature() const { return *signature_; }
  PyObject* operator[](int i) const { return slots_[i]; }
  const char* name(int i) const { return signature_->parameter(i).name; }

 private:
  friend Arguments bind_arguments(const Signature&, PyObject* const*, Py_ssize_t, PyObject*);
  friend Arguments bind_any_arguments(const Signature&, PyObject* const*, Py_ssize_t, PyObject*);
  const Signature* signature_;
  PyObject* slots_[kMaxParameters] = {};
};

// Binding when keywords are given or the positional count is wrong (see bind_arguments).
Arguments bind_any_arguments(const Signature& signature, PyObject* const* args, Py_ssize_t nargs,
                             PyObject* kwnames);

// Places the fast-call arguments into their slots, with the interpreter's own messages for too
// many positional arguments, an unknown or repeated keyword and a missing required argument,
// checked in that order (a keyword-only parameter never takes a positional argument). Throws
// PythonError with the TypeError set. Inline for the usual call, positional arguments alone, which
// folds to a copy where the signature is a constant.
inline Arguments bind_arguments(const Signature& signature, PyObject* const* args, Py_ssize_t nargs,
                                PyObject* kwnames) {
  if (kwnames != nullptr || nargs < signature.required() || nargs > signature.positional()) {
    return bind_any_arguments(signature, args, nargs, kwnames);
  }
  Arguments bound(signature);
  for (Py_ssize_t i = 0; i < nargs; ++i) bound.slots_[i] = args[i];
  return bound;
}

// Writes the doc string from which CPython reads a builtin's text signature, such as
// "run_ner(phrase, labels=None, config=None, *, profile='chat')\n--\n\n", at out (nothing when out
// is null); returns its length, without a terminating NUL.
constexpr std::size_t write_text_signature(const Signature& s, char* out) {
  std::size_t n = 0;
  const auto put = [&](std::string_view text) {
    for (char c : text) {
      if (out != nullptr) out[n] = c;
      ++n;
    }
  };
  put(s.name());
  put("(");
  for (int i = 0; i < s.count(); ++i) {
    const Parameter& p = s.parameter(i);
    if (i > 0) put(", ");
    if (i == s.positional()) put("*, ");
    put(p.name);
    if (p.default_value != nullptr) {
      put("=");
      put(p.default_value);
    }
  }
  put(")\n--\n\n");
  return n;
}

// The doc string of a signature, NUL-terminated, made while compiling.
template <const Signature& S>
inline constexpr auto kTextSignature = [] {
  std::array<char, write_text_signature(S, nullptr) + 1> text{};
  write_text_signature(S, text.data());
  return text;
}();

}  // namespace lisanet::py
