// The profile a call runs in. The stages take it as a value, beside the knowledge.
#pragma once

#include <cstdint>

namespace lisanet {

enum class Profile : std::uint8_t {
  kReference,  // the fixed contract of the lisanet module, exactly
  kChat,       // the reference with the knowledge and rules that read real chat better
};

}  // namespace lisanet
