#include "module/builders.h"
#include "module/functions.h"

namespace lisanet::py {

PyRef analyze_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  PyObject* slots[kMaxParams];
  extract_arguments(kAnalyzeSpec, args, nargs, kwnames, slots);
  extract_text(slots[0], "phrase");
  extract_optional_text(slots[1], "mode");
  extract_optional_text_list(slots[2], "fields");
  not_implemented(kAnalyzeSpec);
}

}  // namespace lisanet::py
