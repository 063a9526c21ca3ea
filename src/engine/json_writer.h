// JSON values appended to a byte string, written exactly as orjson writes the same Python values:
// compact, raw UTF-8, orjson's escapes and orjson's float format. The batch engine writes its
// records with these, so that its output and the Python path's agree byte for byte.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/out_buffer.h"

namespace lisanet::json {

using engine::OutBuffer;

// A JSON string of UTF-8 text: '"' and '\' escaped, \b \t \n \f \r by name, the other bytes below
// 0x20 as \u00XX (lower-case hex); every other byte, DEL and non-ASCII included, copied as it is.
// The text is taken to be valid UTF-8: invalid bytes are copied too.
void append_string(OutBuffer& out, std::string_view utf8);

// A non-negative integer in decimal.
void append_count(OutBuffer& out, std::uint64_t value);

// A float as orjson writes it: the shortest digits that read back to the same double; plain
// decimal notation with at least one digit after the point ("1.0", "0.00001", "73.42") when the
// decimal exponent is in -5..15, otherwise scientific with a signed exponent and no padding
// ("1e-7", "1e+16", "2.5e-6"); -0.0 keeps its sign; NaN and the infinities are null.
void append_float(OutBuffer& out, double value);

// The same float as Python's repr writes it (str() of a float): the shortest digits, plain
// notation ("0.95", "100.0", "0.0001") for decimal exponents -4..15, otherwise scientific with a
// sign and at least two exponent digits ("1e-05", "1e+16"); "nan", "inf", "-inf".
void append_python_float(OutBuffer& out, double value);

inline void append_bool(OutBuffer& out, bool value) {
  out.append(value ? std::string_view("true") : std::string_view("false"));
}
inline void append_null(OutBuffer& out) { out.append("null"); }

// A text or null.
template <typename Optional>
void append_optional_string(OutBuffer& out, const Optional& value) {
  if (value) {
    append_string(out, *value);
  } else {
    append_null(out);
  }
}

}  // namespace lisanet::json
