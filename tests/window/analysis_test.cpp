// ANALYSIS with fake solvers: the sequence, its failure states, the verdict and late input.
#include <signal.h>

#include <QMetaObject>
#include <atomic>
#include <thread>

#include "board/canvas.h"
#include "fake_solver.h"
#include "window_test_support.h"

namespace zorvant::window_test {
namespace {

// Runs the window's whole ANALYSIS sequence against shell scripts standing in for the solver, then
// compares captions, buttons, drawing, error boxes and leftover files. The fixture writes a script
// as opensees.exe into the work folder. For scripts that deliver results, it first prepares the
// files in a separate payload folder. A failed analysis must leave its files behind and the model
// on show, while a successful one deletes them and shows the result. After either, Button1 has to
// be clicked before Button9 can start another run.
class AnalysisTest : public WindowTest {
protected:
    // Ends in a slash because the expected messages put the file name straight after it.
    std::string Plain() const { return work_.path() + "/"; }

    // Writes to work_ only, so a test that opens the window on another folder must place its own
    // script there. A second call replaces the first script.
    void InstallSolver(const std::string& script) { WriteExecutable(work_.File("opensees.exe"), script); }

    // A solver that delivers the given displacements, after `delay` seconds.
    void InstallSolverWith(const Displacement& uz, const std::string& delay = "0") {
        // The files go to the payload folder, not the work folder, so results can reach the work
        // folder only if the script really runs.
        WriteResultFiles(payload_.path(), uz);
        InstallSolver(CopyingSolver(payload_.path(), delay));
    }

    // Counts line ends in the log, so a script must write one line per start. A log that does not
    // exist reads as empty text and gives 0.
    int Runs() const {
        const std::string log = ReadFile(work_.File("runs.log"));
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

    // The state the game is left in after an analysis that stopped with an error.
    void ExpectFailedState() {
        EXPECT_EQ(Game().ViewMode, "SHOW_MODEL");
        EXPECT_FALSE(Form().Button9->isEnabled());
        EXPECT_TRUE(Form().Label6->isVisible());
        EXPECT_FALSE(Form().Label4->isVisible());
        // The script file is deleted only after a successful analysis; here it must survive.
        EXPECT_TRUE(Exists(work_.File("CO.TCL")));
    }

    // Turns element 1 into a block, so checks of the score, the block count or an unchanged
    // drawing belong before this call.
    void ExpectPaintingWorks() {
        Click(Form().Button11);
        Stroke(Form(), {{8, 633}});
        EXPECT_EQ(Game().grid.Elements[1].Kind, Block);
        EXPECT_EQ(SampleColour(Form(), 1), clGray);
    }

    // The solver script reads this folder while it runs, so it has to live as long as the fixture.
    TempDir payload_{"zorvant-payload"};
};

// Uses its own catcher instead of Analyse(), which returns just the texts, because title, icon and
// button count are checked too. The catcher must exist before the click, since the box appears
// during it.
TEST_F(AnalysisTest, MissingSolverReportsTheFirstResultFile) {
    ErrorBoxCatcher catcher;
    Click(Form().Button9);
    ASSERT_EQ(catcher.Boxes().size(), 1u);
    const ShownBox& box = catcher.Boxes()[0];
    EXPECT_EQ(box.text.toStdString(), "Cannot open file \"" + Plain() + "node1.out\". No such file or directory.");
    EXPECT_EQ(box.title, QStringLiteral("test_window"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.button_count, 1);
    ExpectFailedState();
    EXPECT_EQ(Caption(Form().Label6), "STRU DISP");
    EXPECT_EQ(Game().Score, 2000);
    EXPECT_EQ(Caption(Form().Label7), "NO. OF BLOCKS = 0");
    ExpectPaintingWorks();
    Click(Form().Button1);
    EXPECT_TRUE(Form().Button9->isEnabled());
}

// Here the result files can be opened but hold nothing, so the error comes from taking item 0 of
// an empty list and not from a missing file.
TEST_F(AnalysisTest, EmptyResultFilesReportListIndexOutOfBoundsAndKeepTheFiles) {
    InstallSolver(EmptyFilesSolver());
    const std::vector<QString> boxes = Analyse();
    ASSERT_EQ(boxes.size(), 1u);
    // A message ending in ")" gets no full stop.
    EXPECT_EQ(boxes[0], QStringLiteral("List index out of bounds (0)"));
    ExpectFailedState();
    for (int k = 1; k <= 21; ++k) EXPECT_TRUE(Exists(work_.File("node" + std::to_string(k) + ".out"))) << k;
    ExpectPaintingWorks();
    Click(Form().Button1);
    EXPECT_TRUE(Form().Button9->isEnabled());
}

// The maximum of 0 reaches Label6 before the division fails, so the caption reads "STRU DISP = 0"
// and not the bare "STRU DISP" of a missing result file.
TEST_F(AnalysisTest, AllVerticalDisplacementsZeroIsADivisionByZeroAfterTheReadout) {
    InstallSolverWith([](std::int32_t) { return 0.0; });
    const std::vector<std::uint32_t> undeformed_before = RasterCopy(Form());
    const std::vector<QString> boxes = Analyse();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("Floating point division by zero."));
    ExpectFailedState();
    EXPECT_EQ(Caption(Form().Label6), "STRU DISP = 0");
    EXPECT_EQ(Game().MaxDisp, 0.0);
    EXPECT_EQ(RasterCopy(Form()), undeformed_before);  // the undeformed model of the read-back
    EXPECT_TRUE(Exists(work_.File("node21.out")));
    ExpectPaintingWorks();
}

TEST_F(AnalysisTest, ASlowSolverIsWaitedForAndRead) {
    // Only node 1000 can produce 250; results without it would give 1.
    InstallSolverWith([](std::int32_t n) { return n == 1000 ? -250.0 : -1.0; }, "2.5");
    const std::vector<QString> boxes = Analyse();
    EXPECT_TRUE(boxes.empty()) << BoxTexts(boxes);
    EXPECT_EQ(Game().ViewMode, "SHOW_RESULT");
    EXPECT_EQ(Game().MaxDisp, 250.0);
    EXPECT_EQ(Caption(Form().Label6), "STRU DISP = 250");
}

TEST_F(AnalysisTest, AnEndlessSolverIsEndedAfterTheBoundAndTheErrorShown) {
    Open(FastParameters(work_.path(), std::chrono::milliseconds(300)));
    InstallSolver(EndlessSolver());
    const std::vector<QString> boxes = Analyse();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].toStdString(), "Cannot open file \"" + Plain() + "node1.out\". No such file or directory.");
    ExpectFailedState();
    // Signal 0 delivers nothing and just asks whether the process exists. A process that has ended
    // but was not waited for still exists, so a failing kill proves both. If the script wrote no
    // pid, stol throws and the test fails.
    const pid_t pid = static_cast<pid_t>(std::stol(ReadFile(work_.File("solver.pid"))));
    EXPECT_NE(::kill(pid, 0), 0);  // ended and reaped
}

TEST_F(AnalysisTest, ResultFilesOfAnEarlierFailedAnalysisAreNeverRead) {
    // The first analysis fails after its solver wrote complete files: they stay behind.
    InstallSolverWith([](std::int32_t) { return 0.0; });
    ASSERT_EQ(Analyse().size(), 1u);
    ASSERT_TRUE(Exists(work_.File("node1.out")));
    // The next one has no solver at all: the old files must not pass for its results.
    std::filesystem::remove(work_.File("opensees.exe"));
    // Replaces the zeros with usable values: if these files were read, the analysis would succeed
    // with 10 and show a result instead of the error.
    WriteResultFiles(work_.path(), [](std::int32_t) { return -10.0; });
    Click(Form().Button1);
    const std::vector<QString> boxes = Analyse();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].toStdString(), "Cannot open file \"" + Plain() + "node1.out\". No such file or directory.");
    EXPECT_NE(Game().ViewMode, "SHOW_RESULT");
}

TEST_F(AnalysisTest, ADirectoryWithABlankInItsNameWorks) {
    TempDir blank("zorvant work dir");
    Open(FastParameters(blank.path()));
    // Even nodes give 30 and odd ones -40, so the expected 40 is a magnitude, not the largest
    // signed value.
    WriteResultFiles(payload_.path(), [](std::int32_t n) { return n % 2 == 0 ? 30.0 : -40.0; });
    WriteExecutable(blank.File("opensees.exe"), CopyingSolver(payload_.path()));
    const std::vector<QString> boxes = Analyse();
    EXPECT_TRUE(boxes.empty()) << BoxTexts(boxes);
    EXPECT_EQ(Game().MaxDisp, 40.0);
    EXPECT_EQ(Caption(Form().Label4), "WIN, YOUR SCORE IS 2000 !! ");
    EXPECT_FALSE(Exists(blank.File("CO.TCL")));
    EXPECT_FALSE(Exists(blank.File("node1.out")));
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct VerdictCase {
    const char* name;
    std::int32_t level;
    Displacement uz;
    double max_disp;
    const char* readout;
    bool win;
};

// Adds WithParamInterface alone, because TestWithParam would bring in a second ::testing::Test
// base beside the fixture's.
class VerdictTest : public AnalysisTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(VerdictTest, ReadoutVerdictAndColour) {
    const VerdictCase& c = GetParam();
    // The window starts at level 1, so that needs no click. Any level other than 1 and 4 goes to
    // Button2, so a row for a further level needs its own button here.
    if (c.level != 1) Click(c.level == 4 ? Form().Button5 : Form().Button2);
    Click(Form().Button7);
    Stroke(Form(), {{100, 100}});  // four blocks
    InstallSolverWith(c.uz);
    // Copied after the stroke, so that the later difference comes from the deformed drawing and
    // not from the new blocks.
    const std::vector<std::uint32_t> undeformed = RasterCopy(Form());
    const std::vector<QString> boxes = Analyse();
    ASSERT_TRUE(boxes.empty()) << BoxTexts(boxes);
    EXPECT_EQ(Game().MaxDisp, c.max_disp);
    EXPECT_EQ(Caption(Form().Label6), c.readout);
    EXPECT_TRUE(Form().Label6->isVisible());
    EXPECT_TRUE(Form().Label4->isVisible());
    // Each block costs one point: 2000 - 4 = 1996, whether the verdict is a win or a loss.
    EXPECT_EQ(Game().Score, 1996);
    if (c.win) {
        EXPECT_EQ(Caption(Form().Label4), "WIN, YOUR SCORE IS 1996 !! ");
        EXPECT_EQ(Form().Label4->FontColor(), QColor(0, 0, 255));
    } else {
        EXPECT_EQ(Caption(Form().Label4), "GAME OVER !");
        EXPECT_EQ(Form().Label4->FontColor(), QColor(255, 0, 0));
    }
    EXPECT_EQ(Form().Label4->size(), Form().Label4->TextSize());
    EXPECT_EQ(Game().ViewMode, "SHOW_RESULT");
    EXPECT_FALSE(Form().Button9->isEnabled());
    EXPECT_NE(RasterCopy(Form()), undeformed);  // the deformed drawing
    EXPECT_FALSE(Exists(work_.File("CO.TCL")));
    for (int k = 1; k <= 21; ++k) EXPECT_FALSE(Exists(work_.File("node" + std::to_string(k) + ".out"))) << k;
}

// The verdict uses the unrounded maximum: at level 1, 500 wins but 500.4 loses, though both read
// 500. The formulas peak at 1 + 299 = 300 and 1 + 449 = 450, which lie on either side of level 4's
// limit. In the mixed case 612.5 beats the magnitude 600 and reads 613, so a half is not rounded
// to the even 612.
INSTANTIATE_TEST_SUITE_P(
    Verdicts, VerdictTest,
    ::testing::Values(
        VerdictCase{"ExactlyTheLimitWins", 1, [](std::int32_t n) { return n == 77 ? -500.0 : -3.0; }, 500.0,
                    "STRU DISP = 500", true},
        VerdictCase{"RoundedReadoutButUnroundedTest", 1, [](std::int32_t n) { return n == 2091 ? -500.4 : -3.0; },
                    500.4, "STRU DISP = 500", false},
        VerdictCase{"AllNegativeGiveTheLargestMagnitude", 4,
                    [](std::int32_t n) { return -1.0 - static_cast<double>(n % 300); }, 300.0, "STRU DISP = 300",
                    true},
        VerdictCase{"AllPositiveGiveTheLargestMagnitude", 4,
                    [](std::int32_t n) { return 1.0 + static_cast<double>(n % 450); }, 450.0, "STRU DISP = 450",
                    false},
        VerdictCase{"MixedSignsTakeTheLargerOfBothEnds", 2,
                    [](std::int32_t n) { return n == NodeNumber(6, 34) ? 612.5 : (n == NodeNumber(7, 34) ? -600.0 : 0.0); }, 612.5,
                    "STRU DISP = 613", false}),
    [](const ::testing::TestParamInfo<VerdictCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(AnalysisTest, ABoardWithoutBlocksScoresTwoThousand) {
    InstallSolverWith([](std::int32_t) { return -12.0; });
    ASSERT_TRUE(Analyse().empty());
    EXPECT_EQ(Game().BlockCount, 0);
    EXPECT_EQ(Game().Score, 2000);
    EXPECT_EQ(Caption(Form().Label4), "WIN, YOUR SCORE IS 2000 !! ");
    EXPECT_EQ(Caption(Form().Label7), "NO. OF BLOCKS = 0");
}

// Button9 is clicked while disabled, and the run count staying at 1 shows that no second solver
// was started.
TEST_F(AnalysisTest, AfterAResultPaintingAndAnalysisStayOffUntilModify) {
    InstallSolverWith([](std::int32_t) { return -12.0; });
    ASSERT_TRUE(Analyse().empty());
    const std::vector<std::uint32_t> result = RasterCopy(Form());
    Click(Form().Button11);
    Stroke(Form(), {{300, 300}});
    EXPECT_EQ(RasterCopy(Form()), result);
    Click(Form().Button9);
    EXPECT_EQ(Runs(), 1);
    Click(Form().Button1);
    EXPECT_EQ(Game().ViewMode, "SHOW_MODEL");
    EXPECT_TRUE(Form().Button9->isEnabled());
    ExpectPaintingWorks();
}

TEST_F(AnalysisTest, InputArrivingDuringTheSequenceIsHandledAfterwardsAndChangesNothing) {
    InstallSolverWith([](std::int32_t) { return -12.0; }, "0.5");
    Click(Form().Button11);
    std::atomic<bool> posted{false};
    bool handled = false;
    std::vector<std::uint32_t> at_end;
    // While the window's thread is inside the analysis, the player drags on the board,
    // clicks ANALYSIS and presses Space and Enter; the events wait in the queue.
    std::thread player([&] {
        // The pause lets the analysis begin, and the solver's 0.5 seconds keep it busy well past
        // the 150 milliseconds, so the call is posted in the middle of the run.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        QMetaObject::invokeMethod(
            &Form(),
            [&] {
                handled = true;
                // Copied before the stroke, so the comparison at the end shows whether the late
                // input changed the drawing. The call runs on the window's thread, so these
                // variables need no lock.
                at_end = RasterCopy(Form());
                Stroke(Form(), {{300, 300}, {320, 300}});
                Click(Form().Button9);
                Key(Form(), Qt::Key_Space);
                Key(Form(), Qt::Key_Return);
            },
            Qt::QueuedConnection);
        posted = true;
    });
    const std::vector<QString> boxes = Analyse();
    player.join();
    ASSERT_TRUE(posted);
    // Runs the posted call if it is still queued when Analyse() returns; without it the checks
    // below could pass with no input delivered.
    QApplication::processEvents();
    ASSERT_TRUE(handled);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Runs(), 1);
    EXPECT_EQ(Game().ViewMode, "SHOW_RESULT");
    EXPECT_TRUE(Form().Label4->isVisible());
    EXPECT_FALSE(Form().Button9->isEnabled());
    EXPECT_EQ(RasterCopy(Form()), at_end);
    EXPECT_EQ(Game().Level, 1);
}

}  // namespace
}  // namespace zorvant::window_test
