// The lisanet_tools._native module: PyInit__native, its function table, its version and its
// ownership cell. Its functions are lisanet's nine with one more parameter, the keyword-only
// profile ("chat" unless given). It links its own copy of the core and the boundary, so nothing
// (cached strings, the fatal error type, ownership) is shared with a lisanet loaded beside it.
#include "module/batch_engine.h"
#include "module/conversions.h"
#include "module/extension_module.h"

namespace lisanet::py {
namespace {

template <const Function& F>
struct WithProfile {
  static constexpr Signature signature = F.signature.with_profile(kProfileParameter);
};

// The chat profile reads the chat tables beside the reference knowledge.
const Knowledge& profile_knowledge(Profile profile) {
  return profile == Profile::kChat ? shipped_chat_knowledge() : shipped_knowledge();
}

auto functions = function_table<WithProfile, &profile_knowledge>();

// The Engine type, whose engines read the same knowledge as the functions.
void add_types(PyObject* module) { add_engine_type(module, &profile_knowledge); }
Ownership ownership;

void release(void* object);

PyModuleDef definition = {PyModuleDef_HEAD_INIT,
                          "lisanet_tools._native",
                          "lisanet's nine functions with a keyword-only profile, 'chat' or "
                          "'reference'; lisanet_tools exports them.",
                          0,
                          nullptr,
                          nullptr,
                          nullptr,
                          nullptr,
                          release};

// The package version, passed in by the build from pyproject.toml.
const ExtensionModule tools_module{&definition,     functions,
                                   LISANET_VERSION, "lisanet_tools.FatalInternalError",
                                   &ownership,      add_types};

void release(void* object) { release_module(tools_module, object); }

}  // namespace
}  // namespace lisanet::py

PyMODINIT_FUNC PyInit__native(void) {
  return lisanet::py::create_module(lisanet::py::tools_module);
}
