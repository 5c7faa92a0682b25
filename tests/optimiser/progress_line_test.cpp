// The search's progress line: rewritten in place on a terminal, one line per improvement elsewhere.
#include "optimiser/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zorvant::par {
namespace {

// Each line starts with a carriage return and ends with the escape that erases to the end of the
// line, so a shorter text leaves nothing of a longer one. The second Finish adds no second
// newline.
TEST(ProgressLine, OnATerminalEveryLineIsRewrittenInPlace) {
    std::ostringstream out;
    ProgressLine progress(out, true);
    progress.Show("1.0 s  no winning structure yet", false);
    progress.Show("2.0 s  best 49 blocks", true);
    progress.Finish();
    progress.Finish();
    EXPECT_EQ(out.str(), "\r1.0 s  no winning structure yet\x1b[K\r2.0 s  best 49 blocks\x1b[K\n");
}

// A width of 10 leaves 9 characters of text, "12.5 s  b", so the last column stays free; the
// escape codes do not count.
TEST(ProgressLine, OnATerminalALineIsCutToTheWidth) {
    std::ostringstream out;
    ProgressLine progress(out, true, 10);
    progress.Show("12.5 s  best 41 blocks", false);
    progress.Show("short", false);
    EXPECT_EQ(out.str(), "\r12.5 s  b\x1b[K\rshort\x1b[K");
}

// The width of 10 cuts nothing here, and Finish adds no newline, since the improvement's line
// already ended with one.
TEST(ProgressLine, ElsewhereOnlyImprovementsAreWrittenAsWholeLines) {
    std::ostringstream out;
    ProgressLine progress(out, false, 10);
    progress.Show("1.0 s  pruning", false);
    progress.Show("2.0 s  best 49 blocks, MaxDisp 662.881", true);
    progress.Show("2.1 s  best 49 blocks, MaxDisp 662.881", false);
    progress.Finish();
    EXPECT_EQ(out.str(), "2.0 s  best 49 blocks, MaxDisp 662.881\n");
}

// Rounded, not cut off: 59.96 becomes 60.0, while 12.34 goes down to 12.3.
TEST(ProgressLine, SecondsHaveOneDecimal) {
    EXPECT_EQ(SecondsText(0.0), "0.0");
    EXPECT_EQ(SecondsText(12.34), "12.3");
    EXPECT_EQ(SecondsText(59.96), "60.0");
}

}  // namespace
}  // namespace zorvant::par
