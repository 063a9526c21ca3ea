#include "module/functions.h"

namespace lisanet::py {

std::string_view extract_single_text(const FunctionSpec& spec, PyObject* const* args,
                                     Py_ssize_t nargs, PyObject* kwnames) {
  PyObject* slots[kMaxParams];
  extract_arguments(spec, args, nargs, kwnames, slots);
  return extract_text(slots[0], spec.params[0]);
}

}  // namespace lisanet::py
