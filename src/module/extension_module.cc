/*
 * Creates the extension module once per process, ties it to the first interpreter that imports it,
 * and fills it with its functions and __version__, each name also listed in __all__.
 * release_module undoes that tie when the owning interpreter frees the module.
 */
#include "module/extension_module.h"

#include "common/errors.h"
#include "module/python_errors.h"

static_assert(PYTHON_API_VERSION == 1013);

namespace lisanet::py {
namespace {

// Appends the name to __all__ (created on first use) and sets the attribute.
void add_attribute(PyObject* module, PyObject* name, PyObject* value) {
  PyRef all(PyObject_GetAttrString(module, "__all__"));
  if (!all) {
    // Only a missing __all__ is created; any other lookup error propagates.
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
    // Failing to append is treated as fatal: its Python error is cleared and a FatalError carries
    // the text instead.
    PyErr_Clear();
    throw FatalError("could not append __name__ to __all__");
  }
  if (PyObject_SetAttr(module, name, value) < 0) throw_python_error();
}

void populate(PyObject* module, std::span<PyMethodDef> functions, const char* version) {
  PyRef module_name(PyModule_GetNameObject(module));
  if (!module_name) throw_python_error();
  for (PyMethodDef& def : functions) {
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
  PyRef version_text(PyUnicode_FromString(version));
  if (!version_name || !version_text) throw_python_error();
  add_attribute(module, version_name.get(), version_text.get());
}

PyRef owned_module(const ExtensionModule& m) {
  Ownership& ownership = *m.ownership;
  const std::int64_t id = PyInterpreterState_GetID(PyInterpreterState_Get());
  if (id == -1) throw_python_error();
  std::int64_t expected = -1;
  // The first interpreter swaps -1 for its own id. A later import from that interpreter finds its
  // own id and goes on, and any other interpreter gets ImportError. Example: owner 0 and an import
  // from interpreter 3 make expected 0, which is not 3.
  if (!ownership.interpreter_id.compare_exchange_strong(expected, id) && expected != id) {
    PyErr_Format(PyExc_ImportError,
                 "%s does not support sub-interpreters: it is already loaded in another "
                 "interpreter of this process",
                 m.definition->m_name);
    throw PythonError{};
  }
  if (ownership.module != nullptr) return PyRef::borrow(ownership.module);
  PyRef module(PyModule_Create2(m.definition, PYTHON_API_VERSION));
  if (!module) throw_python_error();
  populate(module.get(), m.functions, m.version);  // on failure the module is released, not kept
  // Recorded only after populate succeeds, so a failed population leaves no module and the next
  // import in that interpreter builds it again.
  ownership.module = module.get();
  return module;
}

}  // namespace

PyObject* create_module(const ExtensionModule& module) noexcept {
  prepare_thread_for_exceptions();
  // Set before anything can raise, so a FatalInternalError type created during creation already
  // carries this module's name.
  set_fatal_internal_error_name(module.fatal_internal_error_name);
  try {
    return owned_module(module).release();
  } catch (...) {
    raise_current_exception();
  }
  return nullptr;
}

void release_module(const ExtensionModule& module, void* object) noexcept {
  Ownership& ownership = *module.ownership;
  if (object == nullptr || object != ownership.module) return;  // a failed creation owns nothing
  ownership.module = nullptr;
  release_fatal_internal_error_type();
  // The id is reset last, after the module and exception type are dropped, which frees the module
  // for another interpreter.
  ownership.interpreter_id.store(-1);
}

}  // namespace lisanet::py
