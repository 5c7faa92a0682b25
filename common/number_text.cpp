// Number texts built from the exact decimal digits of a double, so no locale is ever consulted.
#include "common/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "common/game_error.h"

namespace zorvant {

namespace {

void RequireFinite(double value) {
    if (std::isnan(value)) throw GameError(kInvalidOperation);
    if (std::isinf(value)) throw GameError(kOverflow);
}

// Adds one to the decimal digit string (most significant first); returns true
// when the carry runs out of the front ("999" -> "000" and a carry).
bool IncrementDigits(std::string& digits) {
    // Least significant digit first; an index loop, as clang-tidy 14 cannot read libstdc++ 12's ranges.
    for (std::size_t place = digits.size(); place > 0; --place) {
        char& digit = digits[place - 1];
        if (digit == '9') {
            digit = '0';
        } else {
            ++digit;
            return false;
        }
    }
    return true;
}

}  // namespace

std::string FormatInteger(std::int64_t value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string FormatScientific4(double value) {
    RequireFinite(value);
    if (value == 0.0) return "0.000E+000";

    constexpr int kSignificant = 4;
    constexpr int kExtraDigits = 40;  // far beyond a double's 17, so halves are seen exactly
    std::array<char, 128> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::scientific, kExtraDigits);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));

    // text looks like "d.ddddd…e±xx"
    const std::size_t e_pos = text.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e_pos; ++i) {
        if (text[i] != '.') digits.push_back(text[i]);
    }
    int exponent = 0;
    std::from_chars(text.data() + e_pos + 1 + (text[e_pos + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);

    std::string kept = digits.substr(0, kSignificant);
    if (digits[kSignificant] >= '5' && IncrementDigits(kept)) {
        // "9999" rounded up is "0000" with a carry: the digits become "1000", one place higher.
        kept.front() = '1';
        ++exponent;
    }

    std::string out;
    if (value < 0) out.push_back('-');
    out.push_back(kept[0]);
    out.push_back('.');
    out.append(kept, 1, std::string::npos);
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    std::string exponent_digits = FormatInteger(std::abs(exponent));
    while (exponent_digits.size() < 3) exponent_digits.insert(exponent_digits.begin(), '0');
    out += exponent_digits;
    return out;
}

std::string FormatFixed0(double value) {
    RequireFinite(value);
    constexpr int kFractionDigits = 60;  // more than any double's binary fraction needs to be exact
    std::array<char, 512> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::fixed, kFractionDigits);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t point = text.find('.');
    std::string whole(text.substr(0, point));
    if (text[point + 1] >= '5' && IncrementDigits(whole)) whole.insert(whole.begin(), '1');
    if (whole == "0" || value >= 0) return whole;
    whole.insert(whole.begin(), '-');
    return whole;
}

}  // namespace zorvant
