// What every extension module on the boundary is made of: its function table, bound from the
// declarations of functions.h; its creation, with __all__ and __version__; and the rule that one
// interpreter at a time owns it. What differs between modules (PyInit, the table's binding, the
// version, the ownership cell) stays in each module's own init file.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "module/binding.h"
#include "module/call_frame.h"
#include "module/functions.h"
#include "module/py_ref.h"

namespace lisanet::py {

// Which interpreter owns a module, and the module object it owns. One interpreter at a time owns
// the module: its cached objects are not shareable between interpreters. The owner's module lives
// until that interpreter ends (the interpreter keeps single-phase modules by their definition), so
// every import in it gets the identical object; when that module is freed, ownership ends and the
// next interpreter to import creates its own.
struct Ownership {
  std::atomic<std::int64_t> interpreter_id{-1};
  PyObject* module = nullptr;  // borrowed: cleared by release_module before the object goes away
};

struct ExtensionModule {
  PyModuleDef* definition;           // its m_free calls release_module
  std::span<PyMethodDef> functions;  // in the order of __all__
  const char* version;               // __version__
  const char* fatal_internal_error_name;
  Ownership* ownership;
  // Adds what the module holds beyond its functions (a type), after them; throws PythonError.
  void (*extend)(PyObject* module) = nullptr;
};

// The body of the module's PyInit: the owner's module, created on the owning interpreter's first
// import; ImportError in any other interpreter. Never throws.
PyObject* create_module(const ExtensionModule& module) noexcept;

// The definition's m_free: ends the ownership when the owner's module is freed.
void release_module(const ExtensionModule& module, void* object) noexcept;

// The entry point of a function bound with signature S: binds, runs the body in the call frame
// with the module's knowledge K.
template <const Signature& S, Body B, KnowledgeOf K>
PyRef bind_and_run(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return B(bind_arguments(S, args, nargs, kwnames), K);
}
template <const Signature& S, Body B, KnowledgeOf K>
PyObject* entry(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return call_frame(&bind_and_run<S, B, K>, args, nargs, kwnames);
}

template <const Signature& S, Body B, KnowledgeOf K>
PyMethodDef method_def() {
  return {S.name(), reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&entry<S, B, K>)),
          METH_FASTCALL | METH_KEYWORDS, kTextSignature<S>.data()};
}

// The function table of a module: one row per function of kFunctions, bound with the signature
// Bound<F>::signature (the declared one, or one derived from it) and doc strings that carry only
// the text signature; the bodies run with the knowledge K gives for each profile.
template <template <const Function&> typename Bound, KnowledgeOf K, std::size_t... I>
std::array<PyMethodDef, sizeof...(I)> function_table(std::index_sequence<I...>) {
  return {method_def<Bound<*kFunctions[I]>::signature, kFunctions[I]->body, K>()...};
}
template <template <const Function&> typename Bound, KnowledgeOf K>
std::array<PyMethodDef, kFunctions.size()> function_table() {
  return function_table<Bound, K>(std::make_index_sequence<kFunctions.size()>{});
}

}  // namespace lisanet::py
