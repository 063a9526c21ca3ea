#include "module/builders.h"
#include "module/functions.h"

namespace lisanet::py {

PyRef run_ner_body(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  PyObject* slots[kMaxParams];
  extract_arguments(kRunNerSpec, args, nargs, kwnames, slots);
  extract_text(slots[0], "phrase");
  extract_optional_text_list(slots[1], "labels");
  extract_optional_switch_map(slots[2], "config");
  not_implemented(kRunNerSpec);
}

}  // namespace lisanet::py
