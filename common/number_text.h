// Locale-independent number texts: "%D", "%0.4E" and "%0.0F".
#pragma once

#include <cstdint>
#include <string>

namespace zorvant {

// "%D": plain decimal integer, minus sign only for negatives.
std::string FormatInteger(std::int64_t value);

// "%0.4E": d.dddE+xxx, four significant digits rounded half away from zero,
// signed exponent of at least three digits; zero is "0.000E+000".
std::string FormatScientific4(double value);

// "%0.0F": rounded to a whole number, halves away from zero, never "-0".
std::string FormatFixed0(double value);

}  // namespace zorvant
