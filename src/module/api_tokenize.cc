#include "module/builders.h"
#include "module/functions.h"

namespace lisanet::py {

PyRef tokenize_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  extract_single_text(kTokenizeSpec, args, nargs, kwnames);
  not_implemented(kTokenizeSpec);
}

}  // namespace lisanet::py
