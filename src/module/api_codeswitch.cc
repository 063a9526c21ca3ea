#include "module/builders.h"
#include "module/functions.h"

namespace lisanet::py {

PyRef run_codeswitch_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  extract_single_text(kRunCodeswitchSpec, args, nargs, kwnames);
  not_implemented(kRunCodeswitchSpec);
}

}  // namespace lisanet::py
