// Start-up, the level buttons, RESTART and MODIFY: what each changes and what it leaves alone.
#include <set>

#include "board/canvas.h"
#include "grid/levels.h"
#include "window_test_support.h"

namespace zorvant::window_test {
namespace {

// The sample colour every element must show on a fresh board of the given level.
std::vector<TColor> FreshBoardColours(std::int32_t level_number) {
    // SUP and LOAD hold element numbers from index 1, while the returned vector starts with
    // element 1 at index 0, hence the two shifts by one. It has the 2000 entries of SampleColours,
    // so tests compare the two whole. Loads are written last: an element in both lists would be
    // expected red.
    LevelState level;
    LoadLevel(level, level_number);
    std::vector<TColor> colours(2000, clWhite);
    for (std::int32_t i = 1; i <= level.NS; ++i) colours[static_cast<std::size_t>(level.SUP[i] - 1)] = clBlue;
    for (std::int32_t i = 1; i <= level.NL; ++i) colours[static_cast<std::size_t>(level.LOAD[i] - 1)] = clRed;
    return colours;
}

using LevelSelectionTest = WindowTest;

TEST_F(LevelSelectionTest, StartUpOpensLevelOneInTheEditingState) {
    EXPECT_EQ(Game().Level, 1);
    EXPECT_EQ(Game().ViewMode, "SHOW_MODEL");
    EXPECT_EQ(Game().Tool, 0);
    EXPECT_EQ(Game().StrokeTool, 0);
    EXPECT_EQ(SampleColours(Form()), FreshBoardColours(1));
    // SamplePoint puts column 13 at x = 200 and column 14 at x = 217, so x = 209 falls between
    // their cells.
    EXPECT_EQ(Game().board.Pixel(209, 100), clGridGray);  // grid line 14
    EXPECT_EQ(Caption(Form().Label5), "VERTICAL DISP < 500");
    EXPECT_FALSE(Form().Label4->isVisible());
    EXPECT_FALSE(Form().Label6->isVisible());
    EXPECT_EQ(Caption(Form().Label7), "NO. OF BLOCKS = ");
    EXPECT_TRUE(Form().Button9->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Form().Button8);
    // 2000 elements stand in 50 columns of 40, and their corners make 51 x 41 = 2091 nodes.
    EXPECT_EQ(Game().grid.NodeCount, 2091);
    EXPECT_EQ(Game().grid.ElementCount, 2000);
    EXPECT_EQ(Game().level.NS, 8);
    EXPECT_EQ(Game().level.NL, 6);
}

// The window opens on level 1, so the table starts with level 2 and comes back to level 1 last:
// every click is a real change of level.
TEST_F(LevelSelectionTest, EachLevelButtonShowsItsLimitAndAFreshBoardOfItsCells) {
    const struct {
        FormButton* TForm1::*button;
        std::int32_t level;
        const char* limit;
    } cases[] = {
        {&TForm1::Button2, 2, "VERTICAL DISP < 600"},  {&TForm1::Button3, 3, "VERTICAL DISP < 700"},
        {&TForm1::Button5, 4, "VERTICAL DISP < 400"},  {&TForm1::Button6, 5, "VERTICAL DISP < 600"},
        {&TForm1::Button12, 1, "VERTICAL DISP < 500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        // Each pass puts the window into a result-like state again, because the click of the pass
        // before has undone it. Without this the checks on the view mode, Button9 and the two
        // labels would pass even if the click did nothing.
        Game().ViewMode = "SHOW_RESULT";
        Form().Button9->setEnabled(false);
        Form().Label4->show();
        Form().Label6->show();
        Click(Form().*c.button);
        EXPECT_EQ(Game().Level, c.level);
        EXPECT_EQ(Caption(Form().Label5), c.limit);
        EXPECT_EQ(SampleColours(Form()), FreshBoardColours(c.level));
        EXPECT_EQ(Game().ViewMode, "SHOW_MODEL");
        EXPECT_TRUE(Form().Button9->isEnabled());
        EXPECT_FALSE(Form().Label4->isVisible());
        EXPECT_FALSE(Form().Label6->isVisible());
        // A separately loaded level gives the expected data, so these checks follow the level
        // tables instead of repeating their numbers.
        LevelState expected;
        LoadLevel(expected, c.level);
        EXPECT_EQ(Game().level.NS, expected.NS);
        EXPECT_EQ(Game().level.DispLimit, expected.DispLimit);
        EXPECT_EQ(Game().level.LoadFactor, expected.LoadFactor);
    }
}

// A game in the result state with painted cells, displacements and a chosen tool.
class AfterResultTest : public WindowTest {
protected:
    // No solver runs here; the result state is set by hand. Both clicks come first, because a
    // level button resets the view mode, Button9, Label4, Label6 and the element kinds, and would
    // wipe out what follows.
    void SetUp() override {
        WindowTest::SetUp();
        Click(Form().Button5);  // level 4
        Click(Form().Button14);  // large eraser
        // Only the kinds change, nothing is drawn: the board shows these four blocks once
        // something redraws it from the grid.
        for (std::int32_t e : {400, 401, 402, 1000}) Game().grid.Elements[e].Kind = Block;
        for (std::int32_t n = 1; n <= Game().grid.NodeCount; ++n) Game().grid.Nodes[n].UZ = -0.5 * n;
        Game().board.SetPixel(300, 300, clBlack);  // stands for the deformed drawing
        Form().Label5->SetCaption("VERTICAL DISP < 400");
        // 17 differs from the four blocks set above, so a recount by the button under test would
        // show in this caption.
        Form().Label7->SetCaption("NO. OF BLOCKS = 17");
        Form().Label4->SetCaption("GAME OVER !");
        Form().Label4->show();
        Form().Label6->SetCaption("STRU DISP = 812");
        Form().Label6->show();
        Form().Button9->setEnabled(false);
        Game().ViewMode = "SHOW_RESULT";
        kinds_before_ = ElementKinds(Form());
    }

    void ExpectEditingState() {
        EXPECT_EQ(Game().ViewMode, "SHOW_MODEL");
        EXPECT_TRUE(Form().Button9->isEnabled());
        EXPECT_FALSE(Form().Label4->isVisible());
        EXPECT_FALSE(Form().Label6->isVisible());
    }

    // RESTART cannot use this check as it stands: its test moves DispLimit to 401 to prove that
    // the level is not loaded again.
    void ExpectUntouched() {
        EXPECT_EQ(Game().Level, 4);
        EXPECT_EQ(Game().level.NS, 26);
        EXPECT_EQ(Game().level.DispLimit, 400.0);
        EXPECT_EQ(Caption(Form().Label7), "NO. OF BLOCKS = 17");
        EXPECT_EQ(Caption(Form().Label6), "STRU DISP = 812");
        EXPECT_EQ(Game().Tool, 3);
    }

    std::vector<std::int32_t> kinds_before_;
};

TEST_F(AfterResultTest, ModifyRedrawsTheCurrentCellsUndeformedAndRebuildsNothing) {
    Click(Form().Button1);
    ExpectEditingState();
    ExpectUntouched();
    EXPECT_EQ(ElementKinds(Form()), kinds_before_);
    // Node 2091 is the last one and holds -1045.5 from SetUp, so a rebuilt grid or cleared
    // displacements would be noticed.
    EXPECT_EQ(Game().grid.Nodes[2091].UZ, -0.5 * 2091);
    std::vector<TColor> expected = FreshBoardColours(4);
    for (std::int32_t e : {400, 401, 402, 1000}) expected[static_cast<std::size_t>(e - 1)] = clGray;
    EXPECT_EQ(SampleColours(Form()), expected);
    // This pixel lies beside (297, 296), the sample pixel of column 19, row 22. The sample colours
    // alone would therefore miss remains of the old drawing.
    EXPECT_NE(Game().board.Pixel(300, 300), clBlack);
}

TEST_F(AfterResultTest, RestartGivesAFreshBoardOfTheSameLevel) {
    Game().level.DispLimit = 401.0;  // a restart keeps the level data as it is
    Click(Form().Button8);
    ExpectEditingState();
    EXPECT_EQ(Game().Level, 4);
    EXPECT_EQ(Game().level.DispLimit, 401.0);
    EXPECT_EQ(Caption(Form().Label5), "VERTICAL DISP < 400");
    EXPECT_EQ(Caption(Form().Label7), "NO. OF BLOCKS = 17");
    EXPECT_EQ(Game().Tool, 3);
    EXPECT_EQ(SampleColours(Form()), FreshBoardColours(4));
    // Element 400 was a block in SetUp, so this shows that the grid itself was cleared and not
    // just the picture.
    EXPECT_EQ(Game().grid.Elements[400].Kind, Empty);
    // Displacements of the last analysis stay; only the kinds are rebuilt.
    EXPECT_EQ(Game().grid.Nodes[2091].UZ, -0.5 * 2091);
    // ASSERT stops at the first wrong node instead of reporting up to 2091 failures.
    for (std::int32_t n = 1; n <= Game().grid.NodeCount; ++n) ASSERT_EQ(Game().grid.Nodes[n].Kind, Empty);
}

// Level 4 is already current. The limit and its caption are spoiled first, so the click has to set
// both again, where RESTART leaves a changed limit alone.
TEST_F(AfterResultTest, TheSameLevelAgainBehavesAsRestartAfterSettingItsDataAgain) {
    Game().level.DispLimit = 401.0;
    Form().Label5->SetCaption("VERTICAL DISP < ?");
    Click(Form().Button5);
    ExpectEditingState();
    EXPECT_EQ(Game().level.DispLimit, 400.0);
    EXPECT_EQ(Caption(Form().Label5), "VERTICAL DISP < 400");
    EXPECT_EQ(Caption(Form().Label7), "NO. OF BLOCKS = 17");
    EXPECT_EQ(SampleColours(Form()), FreshBoardColours(4));
}

// One window takes all five clicks in turn, and the eraser chosen in SetUp, code 3, is never
// chosen again in between.
TEST_F(AfterResultTest, TheToolSurvivesRestartModifyAndLevelChanges) {
    for (FormButton* button : {Form().Button8, Form().Button1, Form().Button2, Form().Button6, Form().Button12}) {
        Click(button);
        EXPECT_EQ(Game().Tool, 3) << button->objectName().toStdString();
    }
}

TEST_F(AfterResultTest, ALevelChangeKeepsTheOldBlockCountLabel) {
    Click(Form().Button3);
    EXPECT_EQ(Caption(Form().Label7), "NO. OF BLOCKS = 17");
    EXPECT_EQ(Caption(Form().Label5), "VERTICAL DISP < 700");
}

// Choosing a tool sets Tool alone. StrokeTool stays 0 because no press on the board has begun a
// stroke.
TEST_F(LevelSelectionTest, ToolButtonsSetTheirToolCodes) {
    const struct {
        FormButton* TForm1::*button;
        std::int32_t tool;
    } cases[] = {{&TForm1::Button7, 1}, {&TForm1::Button11, 2}, {&TForm1::Button14, 3}, {&TForm1::Button13, 4}};
    for (const auto& c : cases) {
        Click(Form().*c.button);
        EXPECT_EQ(Game().Tool, c.tool);
        EXPECT_EQ(Game().StrokeTool, 0);
    }
}

TEST_F(LevelSelectionTest, ModifyWhileEditingChangesNothingVisible) {
    // The copy holds every pixel of the board, so a change outside the sample pixels would count
    // too.
    const std::vector<std::uint32_t> before = RasterCopy(Form());
    Click(Form().Button1);
    EXPECT_EQ(RasterCopy(Form()), before);
    EXPECT_EQ(Game().ViewMode, "SHOW_MODEL");
}

TEST_F(LevelSelectionTest, ClosingTheWindowAsksNothingAndWritesNothing) {
    // The catcher must be armed before the close: a modal box opened by it would otherwise wait
    // for an answer.
    ErrorBoxCatcher catcher;
    EXPECT_TRUE(Form().close());
    // The catcher polls from a 10 ms timer that needs a running event loop, so this wait gives it
    // time to see a late box.
    QTest::qWait(30);
    EXPECT_FALSE(Form().isVisible());
    EXPECT_TRUE(catcher.Empty());
    // The window worked in this directory, which belongs to the fixture and so outlives the close.
    EXPECT_TRUE(std::filesystem::is_empty(work_.path()));
}

}  // namespace
}  // namespace zorvant::window_test
