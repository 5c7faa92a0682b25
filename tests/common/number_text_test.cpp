// The game's number texts, including the rounding cases and the locale independence.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "common/game_error.h"
#include "common/number_text.h"

namespace zorvant {
namespace {

// Pins the exact text of the three number formatters through tables of values and expected
// strings, with separate tests for non-finite input and for a locale that writes a decimal comma.
// Both zeros must give the same text, without a sign.
struct TextCase {
    double value;
    const char* expected;
};

// A carry out of the mantissa has to move the exponent: 9.9996 rounds to 10.000 and so becomes
// 1.000E+001.
TEST(FormatScientific4, MatchesTheGameFormat) {
    const TextCase cases[] = {
        {0.0, "0.000E+000"},         {-0.0, "0.000E+000"},        {16.0, "1.600E+001"},
        {640.0, "6.400E+002"},       {800.0, "8.000E+002"},       {-100000.0, "-1.000E+005"},
        {-1e6, "-1.000E+006"},       {-1e7, "-1.000E+007"},       {0.001234, "1.234E-003"},
        {9.9996, "1.000E+001"},      {9.9994, "9.999E+000"},      {1.0, "1.000E+000"},
        {0.5, "5.000E-001"},         {1.00049, "1.000E+000"},  {1.00051, "1.001E+000"},
        {1.0625, "1.063E+000"},      {-1.0625, "-1.063E+000"},  // an exact half goes away from zero
        {1e300, "1.000E+300"},       {1.5e-300, "1.500E-300"},    {99995.0, "1.000E+005"},
        {std::numeric_limits<double>::denorm_min(), "4.941E-324"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatScientific4(c.value), c.expected) << c.value;
}

// Rounding to even would turn 2.5 into 2. The last value is the largest double below one half:
// adding 0.5 and truncating would give 1, because the sum itself rounds up.
TEST(FormatFixed0, RoundsHalvesAwayFromZero) {
    const TextCase cases[] = {
        {0.0, "0"},     {-0.0, "0"},      {2.5, "3"},      {-2.5, "-3"},          {0.4, "0"},
        {-0.4, "0"},    {-0.5, "-1"},     {312.5, "313"},  {500.4, "500"},        {499.5, "500"},
        {2.45, "2"},    {500.0, "500"},   {1e20, "100000000000000000000"},       {-7.0, "-7"},
        {0.49999999999999994, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFixed0(c.value), c.expected) << c.value;
}

TEST(FormatInteger, PlainDecimal) {
    EXPECT_EQ(FormatInteger(0), "0");
    EXPECT_EQ(FormatInteger(2000), "2000");
    EXPECT_EQ(FormatInteger(-42), "-42");
    EXPECT_EQ(FormatInteger(1234567), "1234567");
}

TEST(NumberText, NonFiniteValuesAreFloatingPointErrors) {
    EXPECT_THROW(FormatFixed0(std::nan("")), GameError);
    EXPECT_THROW(FormatScientific4(std::numeric_limits<double>::infinity()), GameError);
}

TEST(NumberText, IgnoresTheLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The copy is needed because a later setlocale call may overwrite the string that old points
    // to.
    const std::string saved = old ? old : "C";
    // A failed setlocale changes nothing, so the skip has no locale to restore.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_EQ(FormatScientific4(0.001234), "1.234E-003");
    EXPECT_EQ(FormatFixed0(1234567.5), "1234568");
    EXPECT_EQ(FormatInteger(1234567), "1234567");
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace zorvant
