// The everyday decimal forms of Tcl's integers and doubles, read straight from the text.
#pragma once

#include <optional>
#include <string_view>

namespace fem {

// The value Tcl_GetIntFromObj gives for a word of the form -?(0|[1-9][0-9]{0,8}); nothing for any
// other word (Tcl decides those: octal, hexadecimal, blanks, larger values).
std::optional<int> DecimalInteger(std::string_view word);

// The value Tcl_GetDoubleFromObj gives for a finite word of the form [+-]?digits[.digits][(e|E)[+-]?digits]
// whose integer digits do not start with a 0 followed by another digit (Tcl reads those as octal);
// nothing for any other word or when the value would overflow or underflow.
std::optional<double> DecimalNumber(std::string_view word);

}  // namespace fem
