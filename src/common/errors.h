// The one error the core reports: a fatal internal error, which the boundary turns into the
// Python exception FatalInternalError. Bad input is never an error.
#pragma once

#include <stdexcept>
#include <string>

namespace lisanet {

class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace lisanet
