// Access to the documents of data/, compiled into the module at build time.
#pragma once

#include <optional>
#include <string_view>

namespace lisanet {

// The bytes of the embedded document with this file name (e.g. "master.json"), or nothing when no
// such document was embedded. The view stays valid for the life of the process.
std::optional<std::string_view> embedded_document(std::string_view name);

}  // namespace lisanet
