// Typed conversions: the bound arguments of a call into the system's own values. Every failure
// sets a Python exception and throws PythonError before a body runs any core code. A TypeError
// raised while converting a parameter is re-raised as a TypeError whose message starts with
// "argument '<param>': " (its __cause__ kept); other errors pass unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/profile.h"
#include "module/binding.h"

namespace lisanet::py {

// text: a str or str subclass as UTF-8 (see text_view: valid until the call returns). Lone
// surrogates raise the interpreter's own UnicodeEncodeError.
std::string_view to_text(const Arguments& args, int i);
// optional text: an empty slot or None gives nothing.
std::optional<std::string_view> to_optional_text(const Arguments& args, int i);
// optional list of texts: any sequence of str except a str itself; items copied in order. The
// sequence's own length is not trusted: storage grows with the items it really yields.
std::optional<std::vector<std::string>> to_optional_text_list(const Arguments& args, int i);

// A map of named switches (config); the order of the caller's dict is not kept.
using SwitchMap = std::vector<std::pair<std::string, bool>>;
// optional map of switches: a dict of str to bool (NumPy boolean scalars read by their truth).
std::optional<SwitchMap> to_optional_switch_map(const Arguments& args, int i);
// Looks a switch up; a missing key reads as false.
bool switch_value(const SwitchMap& map, std::string_view key);

// The keyword-only parameter that selects the profile, and the profile it gives when not passed.
inline constexpr Parameter kProfileParameter{"profile", "'chat'", true};
inline constexpr Profile kDefaultProfile = Profile::kChat;

// The profile the call runs in: the default when not passed, or the named one. A str that names no
// profile raises ValueError "profile must be 'chat' or 'reference', not 'xyz'"; any other type the
// usual TypeError. `i` is the profile parameter's slot.
Profile to_profile(const Arguments& args, int i);

// The profile the call runs in; Profile::kReference for a function without the profile parameter
// (every function of lisanet), which costs a lisanet call one comparison.
inline Profile to_profile(const Arguments& args) {
  const int i = args.signature().profile();
  return i < 0 ? Profile::kReference : to_profile(args, i);
}

}  // namespace lisanet::py
