#include "module/builders.h"
#include "module/functions.h"

namespace lisanet::py {

PyRef lookup_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  extract_single_text(kLookupSpec, args, nargs, kwnames);
  not_implemented(kLookupSpec);
}

}  // namespace lisanet::py
