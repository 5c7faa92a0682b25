// The result-token grammar: what is read, to which value, and what is refused with which message.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "common/game_error.h"
#include "common/result_number.h"

namespace zorvant {
namespace {

// Pins which tokens ParseResultNumber accepts, the exact double each gives and the error text for
// the rest. Accepted tokens are compared by value, refused ones through MessageOf, which turns a
// GameError into its text. A token that is wrongly accepted yields "<no error>" and so fails the
// comparison, while an exception of another type escapes and fails the test.
std::string MessageOf(std::string_view token) {
    try {
        ParseResultNumber(token);
    } catch (const GameError& e) {
        return e.what();
    }
    return "<no error>";
}

struct ReadCase {
    const char* token;
    double expected;
};

// The mantissa needs a digit or a point, and a point alone counts as zero, so ".e7" is 0 while
// "e5" is refused. An exponent letter may stand without digits and then counts as exponent 0:
// "5e-" is 5.
TEST(ParseResultNumber, ReadsEveryFormOfTheGrammar) {
    const ReadCase cases[] = {
        {"0", 0.0},
        {"1", 1.0},
        {"+1", 1.0},
        {"-1", -1.0},
        {"1.", 1.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {".", 0.0},
        {"+.", 0.0},
        {"5e", 5.0},
        {"5E+", 5.0},
        {"5e-", 5.0},
        {"1.5E+003", 1500.0},
        {"-1.5e-003", -0.0015},
        {"2.5e2", 250.0},
        {"1.e2", 100.0},
        {".e7", 0.0},
        {"0.140152", 0.140152},
        {"-1.23457e+06", -1.23457e+06},
        {"1e-05", 1e-05},
        {"007", 7.0},
        {"1e0000000000000000000000000003", 1000.0},
        {"0.000000000000000000000000000000000000000000000000012345e50", 1.2345},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
    };
    // EXPECT_EQ compares doubles exactly, so a result one step away from the nearest double fails.
    for (const auto& c : cases) EXPECT_EQ(ParseResultNumber(c.token), c.expected) << c.token;
}

TEST(ParseResultNumber, RoundsWithMoreThanDoublePrecisionFirst) {
    // Nearest double of the decimal text, as an extended intermediate gives it.
    EXPECT_EQ(ParseResultNumber("0.1"), 0.1);
    EXPECT_EQ(ParseResultNumber("-6.4e2"), -640.0);
    EXPECT_EQ(ParseResultNumber("3.141592653589793238462643383279"), 3.141592653589793);
}

// Zero and negative zero compare equal, so only signbit can tell them apart.
TEST(ParseResultNumber, KeepsTheSignOfZero) {
    EXPECT_TRUE(std::signbit(ParseResultNumber("-0")));
    EXPECT_FALSE(std::signbit(ParseResultNumber("0")));
}

TEST(ParseResultNumber, RefusesEverythingElseWithTheConversionMessage) {
    const char* refused[] = {
        "",    "+",    "-",    "e5",   "E",      "+e1", "1,5",   "1,",   ",5",    "nan",  "NaN",  "inf",
        "-inf", "Infinity", "0x1A", "0x1p3", "1e5.0", "1.2.3", "1e+-2", "++1",  "--1",  "1 ",   " 1",  "1\t",
        "1_000", "1e5x", "x1",  "１",   "1ee2",  "1..2", "1-",   "1+",
    };
    for (const char* token : refused) {
        EXPECT_EQ(MessageOf(token), std::string("'").append(token).append("' is not a valid floating point value"))
            << token;
    }
}

// Two limits apply. Above about 1.798e308 a value no longer fits a double and is an overflow;
// above about 1.19e4932 it no longer fits the 80-bit extended format either and is refused as
// text. So 1e4900 overflows, while 1000e4930, which is 1e4933, is not a number.
TEST(ParseResultNumber, TooLargeForDoubleIsOverflowTooLargeForExtendedIsNotANumber) {
    EXPECT_EQ(MessageOf("1e400"), "Floating point overflow");
    EXPECT_EQ(MessageOf("-1e400"), "Floating point overflow");
    EXPECT_EQ(MessageOf("1.8e308"), "Floating point overflow");
    EXPECT_EQ(MessageOf("1e4900"), "Floating point overflow");
    EXPECT_EQ(MessageOf("1e5000"), "'1e5000' is not a valid floating point value");
    EXPECT_EQ(MessageOf("-1e5000"), "'-1e5000' is not a valid floating point value");
    EXPECT_EQ(MessageOf("1e99999999999999999999"), "'1e99999999999999999999' is not a valid floating point value");
    // Digits before the point count towards the size, not only the exponent.
    EXPECT_EQ(MessageOf("1000e4930"), "'1000e4930' is not a valid floating point value");
}

TEST(ParseResultNumber, TinyValuesBecomeSubnormalOrZeroWithoutError) {
    EXPECT_EQ(ParseResultNumber("1e-400"), 0.0);
    EXPECT_EQ(ParseResultNumber("1e-5000"), 0.0);
    EXPECT_TRUE(std::signbit(ParseResultNumber("-1e-5000")));
    // This exponent is too large for a signed 64-bit integer, so reading it must not wrap round to
    // another value.
    EXPECT_EQ(ParseResultNumber("1e-99999999999999999999"), 0.0);
    EXPECT_EQ(ParseResultNumber("4.9406564584124654e-324"), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(ParseResultNumber("2.2250738585072014e-308"), std::numeric_limits<double>::min());
    // Lots of leading fraction zeros before a huge exponent is tiny times huge, not an overflow.
    EXPECT_EQ(ParseResultNumber("0.00001e5"), 1.0);
}

TEST(ParseResultNumber, IgnoresACommaDecimalLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no comma-decimal locale installed";
    const double point = ParseResultNumber("1.5");
    const std::string comma = MessageOf("1,5");
    // Both results are taken first and the locale is put back before they are checked, so a failed
    // expectation cannot leave the comma locale to later tests.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(point, 1.5);
    EXPECT_EQ(comma, "'1,5' is not a valid floating point value");
}

}  // namespace
}  // namespace zorvant
