// Module creation: PyInit_lisanet, the function table and the process-wide boundary state.
#include <atomic>
#include <cstdint>

#include "common/errors.h"
#include "module/builders.h"
#include "module/functions.h"

namespace lisanet::py {
namespace {

template <BodyWrapper body>
PyObject* entry(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return call_frame(body, args, nargs, kwnames);
}

template <BodyWrapper body>
PyCFunction as_method() {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&entry<body>));
}

constexpr int kFastCallKeywords = METH_FASTCALL | METH_KEYWORDS;

// Registration order is the order of __all__. The doc strings carry only the text signature.
PyMethodDef kFunctions[] = {
    {"analyze", as_method<analyze_body>(), kFastCallKeywords,
     "analyze(phrase, mode=None, fields=None)\n--\n\n"},
    {"run_ner", as_method<run_ner_body>(), kFastCallKeywords,
     "run_ner(phrase, labels=None, config=None)\n--\n\n"},
    {"run_codeswitch", as_method<run_codeswitch_body>(), kFastCallKeywords,
     "run_codeswitch(phrase)\n--\n\n"},
    {"lookup", as_method<lookup_body>(), kFastCallKeywords, "lookup(word)\n--\n\n"},
    {"normalize_arabic", as_method<normalize_arabic_body>(), kFastCallKeywords,
     "normalize_arabic(text)\n--\n\n"},
    {"arabizi_to_arabic", as_method<arabizi_to_arabic_body>(), kFastCallKeywords,
     "arabizi_to_arabic(text)\n--\n\n"},
    {"normalize", as_method<normalize_body>(), kFastCallKeywords, "normalize(text)\n--\n\n"},
    {"tokenize", as_method<tokenize_body>(), kFastCallKeywords, "tokenize(text)\n--\n\n"},
    {"detect_script", as_method<detect_script_body>(), kFastCallKeywords,
     "detect_script(text)\n--\n\n"},
};

void release_ownership(void* module);

PyModuleDef kModuleDef = {
    PyModuleDef_HEAD_INIT, "lisanet", "", 0, nullptr, nullptr, nullptr, nullptr, release_ownership};

// The package version, passed in by the build from pyproject.toml.
constexpr const char* kVersion = LISANET_VERSION;

// One interpreter at a time owns the module: its cached objects are not shareable between
// interpreters. The owner's module lives until that interpreter ends (the interpreter keeps single-
// phase modules by their definition), so every import in it gets the identical object; when that
// module is freed, ownership ends and the next interpreter to import creates its own.
std::atomic<std::int64_t> owning_interpreter_id{-1};
// The owner's module, borrowed: cleared by release_ownership before the object goes away.
PyObject* module_cell = nullptr;

void release_ownership(void* module) {
  if (module == nullptr || module != module_cell) return;  // a failed creation owns nothing
  module_cell = nullptr;
  release_fatal_internal_error_type();
  owning_interpreter_id.store(-1);
}

// Appends the name to __all__ (created on first use) and sets the attribute.
void add_attribute(PyObject* module, PyObject* name, PyObject* value) {
  PyRef all(PyObject_GetAttrString(module, "__all__"));
  if (!all) {
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) throw_python_error();
    PyErr_Clear();
    all = PyRef(PyList_New(0));
    if (!all || PyObject_SetAttrString(module, "__all__", all.get()) < 0) throw_python_error();
  } else if (!PyList_Check(all.get())) {
    PyRef qualname(PyType_GetQualName(Py_TYPE(all.get())));
    if (qualname) {
      PyErr_Format(PyExc_TypeError, "'%U' object cannot be converted to 'list'", qualname.get());
    }
    throw_python_error();
  }
  if (PyList_Append(all.get(), name) < 0) {
    PyErr_Clear();
    throw FatalError("could not append __name__ to __all__");
  }
  if (PyObject_SetAttr(module, name, value) < 0) throw_python_error();
}

void populate(PyObject* module) {
  PyRef module_name(PyModule_GetNameObject(module));
  if (!module_name) throw_python_error();
  for (PyMethodDef& def : kFunctions) {
    PyRef function(PyCMethod_New(&def, module, module_name.get(), nullptr));
    if (!function) throw_python_error();
    PyRef name(PyObject_GetAttrString(function.get(), "__name__"));
    if (!name) throw_python_error();
    if (!PyUnicode_Check(name.get())) {
      PyErr_SetString(PyExc_TypeError, "function __name__ must be a str");
      throw_python_error();
    }
    add_attribute(module, name.get(), function.get());
  }
  PyRef version_name(PyUnicode_FromString("__version__"));
  PyRef version(PyUnicode_FromString(kVersion));
  if (!version_name || !version) throw_python_error();
  add_attribute(module, version_name.get(), version.get());
}

PyRef create_module() {
  const std::int64_t id = PyInterpreterState_GetID(PyInterpreterState_Get());
  if (id == -1) throw_python_error();
  std::int64_t expected = -1;
  if (!owning_interpreter_id.compare_exchange_strong(expected, id) && expected != id) {
    PyErr_SetString(PyExc_ImportError,
                    "lisanet does not support sub-interpreters: it is already loaded in another "
                    "interpreter of this process");
    throw PythonError{};
  }
  if (module_cell != nullptr) return PyRef::borrow(module_cell);
  PyRef module(PyModule_Create2(&kModuleDef, PYTHON_API_VERSION));
  if (!module) throw_python_error();
  populate(module.get());  // on failure the new module is released and nothing is cached
  module_cell = module.get();
  return module;
}

PyObject* init_module() noexcept {
  prepare_thread_for_exceptions();
  try {
    return create_module().release();
  } catch (...) {
    raise_current_exception();
  }
  return nullptr;
}

}  // namespace
}  // namespace lisanet::py

static_assert(PYTHON_API_VERSION == 1013);

PyMODINIT_FUNC PyInit_lisanet(void) { return lisanet::py::init_module(); }
