// End to end with the real solver program: painted structures analysed by opensees.exe.

#include "window_test_support.h"

namespace zorvant::window_test {
namespace {

const std::string kBuiltSolver = std::string(ZORVANT_BIN_DIR) + "/opensees.exe";

class RealSolverTest : public WindowTest {
protected:
    // The solver is copied before the base SetUp opens the window, whose program directory is this
    // same work directory. If the program is missing, the assertion ends SetUp before any window
    // exists.
    void SetUp() override {
        // The suite depends on the solver program, so it is always built: a missing one fails.
        ASSERT_TRUE(Exists(kBuiltSolver)) << "opensees.exe is not built: " << kBuiltSolver;
        std::filesystem::copy_file(kBuiltSolver, work_.File("opensees.exe"));
        WindowTest::SetUp();
    }

    // Paints every cell of the columns and rows (from the bottom) with the small brush, in one stroke.
    void PaintCells(int first_column, int last_column, int first_row, int last_row) {
        // This leaves the small brush chosen. The stroke then gets one move per cell, since a fast
        // stroke paints only where moves arrive and leaves gaps between them.
        Click(Form().Button11);
        std::vector<QPoint> points;
        for (int j = first_column; j <= last_column; ++j)
            for (int k = first_row; k <= last_row; ++k) points.push_back(SamplePoint(j, k));
        Stroke(Form(), points);
    }

    // Meant for analyses that succeed; the empty board below leaves CO.TCL behind.
    void ExpectNoWorkFiles() {
        EXPECT_FALSE(Exists(work_.File("CO.TCL")));
        for (int k = 1; k <= 21; ++k) EXPECT_FALSE(Exists(work_.File("node" + std::to_string(k) + ".out"))) << k;
    }
};

TEST_F(RealSolverTest, ADeepBeamFromTheSupportsToTheLoadsWins) {
    PaintCells(7, 45, 15, 24);
    const std::int32_t blocks = Game().BlockCount;
    // Columns 7 to 45 are 39 and rows 15 to 24 are 10, giving 390 blocks and a score of 2000 - 390
    // = 1610.
    EXPECT_EQ(blocks, 39 * 10);
    const std::vector<QString> boxes = Analyse();
    ASSERT_TRUE(boxes.empty()) << BoxTexts(boxes);
    EXPECT_EQ(Game().ViewMode, "SHOW_RESULT");
    EXPECT_GT(Game().MaxDisp, 0.0);
    EXPECT_LE(Game().MaxDisp, 500.0);
    EXPECT_EQ(Caption(Form().Label4), "WIN, YOUR SCORE IS " + std::to_string(2000 - blocks) + " !! ");
    EXPECT_EQ(Form().Label4->FontColor(), QColor(0, 0, 255));
    ExpectNoWorkFiles();
}

TEST_F(RealSolverTest, AStrayBlockFarFromTheWinningBeamDoesNotSpoilTheWin) {
    PaintCells(7, 45, 19, 24);
    PaintCells(25, 25, 35, 35);
    // The second stroke adds to the first: 39 x 6 + 1 = 235 blocks, hence the score of 1765 below.
    // The stray cell in row 35 is ten empty rows above the beam, so nothing joins them.
    EXPECT_EQ(Game().BlockCount, 39 * 6 + 1);
    const std::vector<QString> boxes = Analyse();
    ASSERT_TRUE(boxes.empty()) << BoxTexts(boxes);
    EXPECT_EQ(Game().ViewMode, "SHOW_RESULT");
    EXPECT_EQ(Caption(Form().Label4), "WIN, YOUR SCORE IS 1765 !! ");
    ExpectNoWorkFiles();
}

TEST_F(RealSolverTest, AShallowBeamLoses) {
    // A single row of 39 cells bends past the 500 limit of level 1.
    PaintCells(7, 45, 22, 22);
    const std::vector<QString> boxes = Analyse();
    ASSERT_TRUE(boxes.empty()) << BoxTexts(boxes);
    EXPECT_GT(Game().MaxDisp, 500.0);
    EXPECT_EQ(Caption(Form().Label4), "GAME OVER !");
    EXPECT_EQ(Form().Label4->FontColor(), QColor(255, 0, 0));
    ExpectNoWorkFiles();
}

TEST_F(RealSolverTest, TheEmptyBoardShowsTheEmptyResultFileError) {
    const std::vector<QString> boxes = Analyse();
    // ASSERT, because the next line reads the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("List index out of bounds (0)"));
    EXPECT_EQ(Game().ViewMode, "SHOW_MODEL");
    // After the error the view is still the editing one, yet Button9 stays disabled and the input
    // file remains.
    EXPECT_FALSE(Form().Button9->isEnabled());
    EXPECT_TRUE(Exists(work_.File("CO.TCL")));
}

}  // namespace
}  // namespace zorvant::window_test
