// MaxDisp as zorvant-par prints it, and when an in-process figure is the game's.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "optimiser/game_check.h"

namespace zorvant::par {
namespace {

// One rounding case: a MaxDisp and the exact text expected for it, compared character by
// character, so trailing zeros and the choice of exponent form count too.
struct Printed {
    double max_disp;
    std::string text;
};

class MaxDispPrinted : public testing::TestWithParam<Printed> {};

TEST_P(MaxDispPrinted, HasTheResultFilesSixDigits) { EXPECT_EQ(MaxDispText(GetParam().max_disp), GetParam().text); }

// Six significant digits, not six decimals: 699.99996 carries over to 700 and drops its zeros.
// 1234567 must come out as 1234570, where plain %g formatting would give 1.23457e+06, yet 1e-05
// keeps its exponent.
INSTANTIATE_TEST_SUITE_P(Cases, MaxDispPrinted,
                         testing::Values(Printed{272.937, "272.937"}, Printed{25499.6, "25499.6"},
                                         Printed{696.553621131652, "696.554"}, Printed{433.2921645541611, "433.292"},
                                         Printed{699.99996, "700"}, Printed{1234567.0, "1234570"},
                                         Printed{0.000123456789, "0.000123457"}, Printed{1e-05, "1e-05"},
                                         Printed{500.0, "500"}));

struct Comparison {
    double in_process;
    // Already rounded to six significant digits in the finite cases, so it sets the size of the
    // tolerated gap.
    double game;
    bool agrees;
};

class PrintedDigits : public testing::TestWithParam<Comparison> {};

TEST_P(PrintedDigits, AgreeWithinHalfAUnitOfTheSixthDigit) {
    EXPECT_EQ(AgreesToThePrintedDigits(GetParam().in_process, GetParam().game), GetParam().agrees)
        << GetParam().in_process << " against " << GetParam().game;
}

// For 272.937 the sixth digit is worth 0.001, so a gap of 0.00049 agrees and 0.0006 does not; for
// 1234570 it is worth 10, so 2.6 agrees and 6 does not. Zero has no leading digit to scale by: 0
// matches it, 1e-300 does not. A NaN or infinite figure on one side must compare as disagreement.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintedDigits,
    testing::Values(Comparison{272.937, 272.937, true}, Comparison{272.93651, 272.937, true},
                    Comparison{272.93749, 272.937, true}, Comparison{272.9376, 272.937, false},
                    Comparison{272.9364, 272.937, false}, Comparison{272.938, 272.937, false},
                    Comparison{99.99996, 100.0, true}, Comparison{99.9994, 100.0, false},
                    Comparison{1234567.4, 1234570.0, true}, Comparison{1234576.0, 1234570.0, false},
                    Comparison{0.0, 0.0, true}, Comparison{1e-300, 0.0, false},
                    Comparison{std::numeric_limits<double>::quiet_NaN(), 272.937, false},
                    Comparison{272.937, std::numeric_limits<double>::infinity(), false}));

}  // namespace
}  // namespace zorvant::par
