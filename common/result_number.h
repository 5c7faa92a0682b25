// The number form of the solver's result tokens, read without the locale.
#pragma once

#include <string_view>

namespace zorvant {

// Reads one result token: an optional sign, a mantissa of digits with an optional point and
// fraction digits (a lone point reads 0), then an optional exponent "E"/"e" with an optional
// sign and zero or more digits. The value is worked out in extended precision and stored as a
// double; values below the double range become subnormal or zero without an error.
// Throws "'<token>' is not a valid floating point value" for any other text or a value beyond
// even the extended range, and "Floating point overflow" for one beyond the double range only.
double ParseResultNumber(std::string_view token);

}  // namespace zorvant
