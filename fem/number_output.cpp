// std::to_chars in general form is printf's %.*g, which is what a default-format stream writes.
#include "fem/number_output.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace fem {

void AppendNumber(std::string& text, double value, int precision) {
    if (value == 0.0) {
        text += '0';
        return;
    }
    // Room for sign, precision digits, point and exponent.
    std::array<char, 128> buffer{};
    const int digits = std::clamp(precision, 1, 100);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, digits);
    text.append(buffer.data(), result.ptr);
}

std::string FormatNumber(double value, int precision) {
    std::string text;
    AppendNumber(text, value, precision);
    return text;
}

}  // namespace fem
