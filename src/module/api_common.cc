/*
 * Matches a call's arguments against a signature and returns the first parameter as a UTF-8 view;
 * a wrong count, an unknown keyword or a non-str argument raises a TypeError.
 */
#include "module/functions.h"

namespace lisanet::py {

std::string_view extract_single_text(const Signature& signature, PyObject* const* args,
                                     Py_ssize_t nargs, PyObject* kwnames) {
  PyObject* slots[kMaxParams];
  extract_arguments(signature, args, nargs, kwnames, slots);
  return extract_text(slots[0], signature.params[0]);
}

}  // namespace lisanet::py
