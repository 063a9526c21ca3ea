// The lisanet module: PyInit_lisanet, its function table, its version and its ownership cell.
// Its functions take exactly their declared parameters and always run the reference profile.
#include "module/extension_module.h"

namespace lisanet::py {
namespace {

template <const Function& F>
struct AsDeclared {
  static constexpr Signature signature = F.signature;
};

// Its functions have no profile parameter: every call runs the reference, with the reference
// knowledge, and nothing here names the chat tables, so they stay out of this module.
const Knowledge& reference_knowledge(Profile) { return shipped_knowledge(); }

auto functions = function_table<AsDeclared, &reference_knowledge>();
Ownership ownership;

void release(void* object);

PyModuleDef definition = {
    PyModuleDef_HEAD_INIT, "lisanet", "", 0, nullptr, nullptr, nullptr, nullptr, release};

// The package version, passed in by the build from pyproject.toml.
const ExtensionModule lisanet_module{&definition, functions, LISANET_VERSION,
                                     "lisanet.FatalInternalError", &ownership};

void release(void* object) { release_module(lisanet_module, object); }

}  // namespace
}  // namespace lisanet::py

PyMODINIT_FUNC PyInit_lisanet(void) {
  return lisanet::py::create_module(lisanet::py::lisanet_module);
}
