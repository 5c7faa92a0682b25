// Decimal words without a Tcl object: the script's tags and coordinates are nearly all of this form.
#include "fem/decimal_words.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace fem {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::array<double, 23> kPowersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A decimal word of the checked form whose digits make an integer m below 2^53 and whose value is m times
// or divided by a power of ten up to 10^22: both are exact doubles, so the one product or quotient is
// the correctly rounded value, as from_chars and Tcl give it. Nothing for other words.
std::optional<double> ExactQuotient(std::string_view word, std::size_t integer_start, bool has_exponent) {
    std::uint64_t mantissa = 0;
    int digits = 0;
    int scale = 0;  // the power of ten the digits are to be multiplied by
    bool after_point = false;
    std::size_t i = integer_start;
    for (; i < word.size() && word[i] != 'e' && word[i] != 'E'; ++i) {
        if (word[i] == '.') {
            after_point = true;
            continue;
        }
        if (mantissa != 0 || word[i] != '0') ++digits;
        if (digits > 15) return std::nullopt;
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(word[i] - '0');
        if (after_point) --scale;
    }
    if (has_exponent) {
        ++i;
        const bool negative = word[i] == '-';
        if (word[i] == '-' || word[i] == '+') ++i;
        int exponent = 0;
        for (; i < word.size(); ++i) {
            exponent = exponent * 10 + (word[i] - '0');
            if (exponent > 1000) return std::nullopt;
        }
        scale += negative ? -exponent : exponent;
    }
    if (scale < -22 || scale > 22) return std::nullopt;
    const auto m = static_cast<double>(mantissa);
    const double magnitude =
        scale >= 0 ? m * kPowersOfTen[static_cast<std::size_t>(scale)] : m / kPowersOfTen[static_cast<std::size_t>(-scale)];
    return word[0] == '-' ? -magnitude : magnitude;
}

}  // namespace

std::optional<int> DecimalInteger(std::string_view word) {
    std::size_t i = !word.empty() && word[0] == '-' ? 1 : 0;
    const std::size_t digits = word.size() - i;
    if (digits == 0 || digits > 9 || (word[i] == '0' && digits > 1)) return std::nullopt;
    int value = 0;
    for (; i < word.size(); ++i) {
        if (!IsDigit(word[i])) return std::nullopt;
        value = value * 10 + (word[i] - '0');
    }
    return word[0] == '-' ? -value : value;
}

std::optional<double> DecimalNumber(std::string_view word) {
    std::size_t i = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    const std::size_t integer_start = i;
    while (i < word.size() && IsDigit(word[i])) ++i;
    const std::size_t integer_digits = i - integer_start;
    if (integer_digits > 1 && word[integer_start] == '0') return std::nullopt;
    std::size_t fraction_digits = 0;
    bool has_point = false;
    if (i < word.size() && word[i] == '.') {
        has_point = true;
        ++i;
        const std::size_t fraction_start = i;
        while (i < word.size() && IsDigit(word[i])) ++i;
        fraction_digits = i - fraction_start;
    }
    if (integer_digits + fraction_digits == 0) return std::nullopt;
    bool has_exponent = false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        has_exponent = true;
        ++i;
        if (i < word.size() && (word[i] == '-' || word[i] == '+')) ++i;
        const std::size_t exponent_start = i;
        while (i < word.size() && IsDigit(word[i])) ++i;
        if (i == exponent_start) return std::nullopt;
    }
    if (i != word.size()) return std::nullopt;
    if (!has_point && !has_exponent) {
        // Tcl reads an integer word as an integer and then converts it: "-0" is +0.0, not -0.0.
        if (integer_digits > 18) return std::nullopt;
        std::int64_t value = 0;
        for (std::size_t k = integer_start; k < word.size(); ++k) value = value * 10 + (word[k] - '0');
        return static_cast<double>(word[0] == '-' ? -value : value);
    }
    if (const std::optional<double> value = ExactQuotient(word, integer_start, has_exponent)) return value;
    // from_chars takes no '+' and rounds correctly, as Tcl does.
    const std::size_t start = word[0] == '+' ? 1 : 0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data() + start, word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

}  // namespace fem
