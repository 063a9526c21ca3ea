// The batch engine as a Python type, lisanet_tools._native.Engine: one task, its options, its
// output form and its threads, fixed when it is made; then chunks run through it with the
// interpreter lock released, and each gives back its output bytes and counts.
#pragma once

#include "module/functions.h"
#include "module/py_ref.h"

namespace lisanet::py {

// Adds the Engine type to the module, whose engines run each profile with the knowledge
// knowledge_of gives for it; throws PythonError.
void add_engine_type(PyObject* module, KnowledgeOf knowledge_of);

}  // namespace lisanet::py
