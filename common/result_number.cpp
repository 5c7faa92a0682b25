// Result-token conversion: the grammar is checked by hand, the digits are rounded by from_chars.
#include "common/result_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "common/game_error.h"
#include "common/quoted_token.h"

namespace zorvant {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void ThrowNotANumber(std::string_view token) {
    throw GameError("'" + QuotedToken(token) + "' is not a valid floating point value");
}

// Far beyond any exponent the extended range can hold, so saturating there changes no verdict.
constexpr std::int64_t kExponentCap = 1'000'000;

}  // namespace

double ParseResultNumber(std::string_view token) {
    std::size_t pos = 0;
    const std::size_t size = token.size();

    bool negative = false;
    if (pos < size && (token[pos] == '+' || token[pos] == '-')) {
        negative = token[pos] == '-';
        ++pos;
    }

    const std::size_t integer_begin = pos;
    while (pos < size && IsDigit(token[pos])) ++pos;
    const std::string_view integer_digits = token.substr(integer_begin, pos - integer_begin);

    bool has_point = false;
    std::string_view fraction_digits;
    if (pos < size && token[pos] == '.') {
        has_point = true;
        const std::size_t fraction_begin = ++pos;
        while (pos < size && IsDigit(token[pos])) ++pos;
        fraction_digits = token.substr(fraction_begin, pos - fraction_begin);
    }
    if (integer_digits.empty() && !has_point) ThrowNotANumber(token);

    bool exponent_negative = false;
    std::int64_t exponent = 0;
    if (pos < size && (token[pos] == 'E' || token[pos] == 'e')) {
        ++pos;
        if (pos < size && (token[pos] == '+' || token[pos] == '-')) {
            exponent_negative = token[pos] == '-';
            ++pos;
        }
        while (pos < size && IsDigit(token[pos])) {
            exponent = std::min<std::int64_t>(exponent * 10 + (token[pos] - '0'), kExponentCap);
            ++pos;
        }
    }
    if (pos != size) ThrowNotANumber(token);
    if (exponent_negative) exponent = -exponent;

    // Canonical text for from_chars: digits, point, digits, then the exponent as a number.
    // from_chars never looks at the locale and rounds correctly to long double.
    std::string canonical(integer_digits.empty() ? std::string_view("0") : integer_digits);
    if (!fraction_digits.empty()) {
        canonical += '.';
        canonical += fraction_digits;
    }
    canonical += 'e';
    canonical += std::to_string(exponent);

    long double magnitude = 0.0L;
    const auto [end, error] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), magnitude);
    if (error == std::errc::result_out_of_range) {
        // Either beyond the extended range, or so tiny that it is zero: tell them apart by the
        // decimal position of the first significant digit.
        std::int64_t order = exponent;
        const std::size_t first_integer = integer_digits.find_first_not_of('0');
        if (first_integer != std::string_view::npos) {
            order += static_cast<std::int64_t>(integer_digits.size() - first_integer);
        } else {
            const std::size_t first_fraction = fraction_digits.find_first_not_of('0');
            order -= static_cast<std::int64_t>(first_fraction == std::string_view::npos ? 0 : first_fraction);
        }
        if (order > 0) ThrowNotANumber(token);
        magnitude = 0.0L;
    } else if (error != std::errc() || end != canonical.data() + canonical.size()) {
        ThrowNotANumber(token);
    }

    const long double extended = negative ? -magnitude : magnitude;
    const double value = static_cast<double>(extended);
    if (std::isinf(value)) throw GameError(kOverflow);
    return value;
}

}  // namespace zorvant
