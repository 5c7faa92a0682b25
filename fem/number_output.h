// Numbers as result files and messages write them: a C++ stream's default float format, no locale.
#pragma once

#include <string>

namespace fem {

inline constexpr int kDefaultPrecision = 6;

// precision significant digits, the shorter of fixed and scientific, trailing zeros dropped,
// a point as decimal separator whatever the locale; zero (either sign) is written "0".
std::string FormatNumber(double value, int precision = kDefaultPrecision);

// Appends FormatNumber(value, precision) to text without a temporary string.
void AppendNumber(std::string& text, double value, int precision = kDefaultPrecision);

}  // namespace fem
