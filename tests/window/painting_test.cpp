// Painting through real mouse events on the board: brushes, strokes, read-back, grab and states.
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <set>

#include "board/canvas.h"
#include "grid/levels.h"
#include "window_test_support.h"

namespace zorvant::window_test {
namespace {

class PaintingTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        fresh_kinds_ = ElementKinds(Form());
    }

    // The elements whose kind differs from the fresh level 1 board.
    std::set<std::int32_t> ChangedElements() {
        std::set<std::int32_t> changed;
        const std::vector<std::int32_t> kinds = ElementKinds(Form());
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] != fresh_kinds_[i]) changed.insert(static_cast<std::int32_t>(i + 1));
        return changed;
    }

    void ExpectBlocks(const std::set<std::int32_t>& elements) {
        EXPECT_EQ(ChangedElements(), elements);
        for (std::int32_t e : elements) {
            EXPECT_EQ(Game().grid.Elements[e].Kind, Block) << e;
            EXPECT_EQ(SampleColour(Form(), e), clGray) << e;
        }
    }

    std::vector<std::int32_t> fresh_kinds_;
};

TEST_F(PaintingTest, LargeDrawAtOneHundredPaintsTheFourCellsAroundTheNearestCorner) {
    Click(Form().Button7);
    Stroke(Form(), {{100, 100}});
    // Cells (6, 6), (7, 6), (6, 7), (7, 7): columns 6 and 7, rows 35 and 34.
    ExpectBlocks({ElementNumber(6, 35), ElementNumber(7, 35), ElementNumber(6, 34), ElementNumber(7, 34)});
    EXPECT_EQ(Game().BlockCount, 4);
    EXPECT_EQ(Caption(Form().Label7), "NO. OF BLOCKS = 4");
    EXPECT_EQ(Game().StrokeTool, 0);
}

TEST_F(PaintingTest, SmallDrawNearTheBottomLeftCornerPaintsElementOne) {
    Click(Form().Button11);
    Stroke(Form(), {{8, 633}});
    ExpectBlocks({1});
    EXPECT_EQ(Caption(Form().Label7), "NO. OF BLOCKS = 1");
}

TEST_F(PaintingTest, SmallEraseOnTheLineBetweenColumnsTwentyFiveAndTwentySix) {
    const std::int32_t row = 41 - 7;  // y = 100 lies in grid row 7 from the top
    const struct {
        int erase_x;
        std::int32_t cleared_column;
        std::int32_t kept_column;
    } cases[] = {{401, 26, 25}, {400, 25, 26}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.erase_x);
        Click(Form().Button8);
        Click(Form().Button11);
        Stroke(Form(), {{392, 100}, {410, 100}});
        ExpectBlocks({ElementNumber(25, row), ElementNumber(26, row)});
        Click(Form().Button13);
        Stroke(Form(), {{c.erase_x, 100}});
        EXPECT_EQ(Game().grid.Elements[ElementNumber(c.cleared_column, row)].Kind, Empty);
        EXPECT_EQ(Game().grid.Elements[ElementNumber(c.kept_column, row)].Kind, Block);
        EXPECT_EQ(Caption(Form().Label7), "NO. OF BLOCKS = 1");
    }
}

TEST_F(PaintingTest, LargeEraseAtTheOriginChangesOnlyTheTopLeftCell) {
    Click(Form().Button7);
    Stroke(Form(), {{16, 16}});
    ExpectBlocks({40, 80, 39, 79});
    Click(Form().Button14);
    Stroke(Form(), {{0, 0}});
    ExpectBlocks({80, 39, 79});
    EXPECT_EQ(Game().grid.Elements[40].Kind, Empty);
    EXPECT_EQ(Caption(Form().Label7), "NO. OF BLOCKS = 3");
}

TEST_F(PaintingTest, PaintOverASupportShowsGrayDuringTheStrokeAndBlueAfterUncounted) {
    const std::int32_t support = ElementNumber(5, 21);
    ASSERT_EQ(Game().grid.Elements[support].Kind, Support);
    Click(Form().Button11);
    const QPoint p = SamplePoint(5, 21);
    PressBoard(Form(), p.x() + 1, p.y());
    MoveBoard(Form(), p.x(), p.y());
    EXPECT_EQ(SampleColour(Form(), support), clGray);
    EXPECT_EQ(Form().Image1->grab().toImage().pixel(p), qRgb(128, 128, 128));
    ReleaseBoard(Form(), p.x(), p.y());
    EXPECT_EQ(SampleColour(Form(), support), clBlue);
    EXPECT_EQ(Game().grid.Elements[support].Kind, Support);
    EXPECT_EQ(Game().BlockCount, 0);
    EXPECT_EQ(Caption(Form().Label7), "NO. OF BLOCKS = 0");
}

TEST_F(PaintingTest, PressAndReleaseWithoutAMoveReadsBackRedrawsAndRecounts) {
    Click(Form().Button7);
    MoveBoard(Form(), 100, 100);  // no button: no stroke, nothing painted
    EXPECT_EQ(ChangedElements(), std::set<std::int32_t>{});
    // A gray sample pixel put straight into the raster is read back as a block at the release.
    const QPoint p = SamplePoint(30, 10);
    Game().board.SetPixel(p.x(), p.y(), clGray);
    const TColor beside = Game().board.Pixel(p.x() + 2, p.y());
    PressBoard(Form(), 100, 100);
    ReleaseBoard(Form(), 100, 100);
    ExpectBlocks({ElementNumber(30, 10)});
    EXPECT_NE(Game().board.Pixel(p.x() + 2, p.y()), beside);  // the whole cell is drawn now
    EXPECT_EQ(Caption(Form().Label7), "NO. OF BLOCKS = 1");
}

TEST_F(PaintingTest, MovesWithoutAPressPaintNothing) {
    Click(Form().Button7);
    const std::vector<std::uint32_t> before = RasterCopy(Form());
    for (int x = 0; x < 800; x += 37) MoveBoard(Form(), x, x * 640 / 800);
    EXPECT_EQ(RasterCopy(Form()), before);
}

TEST_F(PaintingTest, WithoutAToolAStrokePaintsNothingButTheReleaseStillCounts) {
    const std::vector<std::uint32_t> before = RasterCopy(Form());
    PressBoard(Form(), 100, 100);
    MoveBoard(Form(), 120, 120);
    EXPECT_EQ(RasterCopy(Form()), before);
    ReleaseBoard(Form(), 120, 120);
    EXPECT_EQ(Caption(Form().Label7), "NO. OF BLOCKS = 0");
}

TEST_F(PaintingTest, AFastStrokeLeavesGaps) {
    Click(Form().Button11);
    Stroke(Form(), {{8, 633}, {200, 633}});
    ExpectBlocks({ElementNumber(1, 1), ElementNumber(13, 1)});
}

TEST_F(PaintingTest, EveryMouseButtonPaintsAlike) {
    Click(Form().Button11);
    Stroke(Form(), {{8, 633}}, Qt::RightButton);
    ExpectBlocks({1});
    Stroke(Form(), {{8, 617}}, Qt::MiddleButton);
    ExpectBlocks({1, 2});
}

TEST_F(PaintingTest, InTheResultStateNoPressPaintsAndNoReleaseRedraws) {
    Click(Form().Button7);
    Game().ViewMode = "SHOW_RESULT";
    Game().board.SetPixel(500, 500, clBlack);  // stands for the deformed drawing
    const std::vector<std::uint32_t> before = RasterCopy(Form());
    Form().Label7->SetCaption("NO. OF BLOCKS = 9");
    Stroke(Form(), {{100, 100}, {300, 300}});
    EXPECT_EQ(Game().StrokeTool, 0);
    EXPECT_EQ(RasterCopy(Form()), before);
    EXPECT_EQ(Caption(Form().Label7), "NO. OF BLOCKS = 9");
    // A stroke begun in the result state stays dead after MODIFY until a new press.
    PressBoard(Form(), 100, 100);
    Game().ViewMode = "SHOW_MODEL";
    MoveBoard(Form(), 200, 200);
    EXPECT_EQ(RasterCopy(Form()), before);
    ReleaseBoard(Form(), 200, 200);
}

TEST_F(PaintingTest, AHeldStrokeGoesOnOutsideTheBoardAndEndsOnReleaseThere) {
    Click(Form().Button11);
    PressBoard(Form(), 101, 100);
    MoveBoard(Form(), 100, 100);
    // Off the board to the left and above it (negative board coordinates), and over the buttons.
    QTest::mouseMove(Form().windowHandle(), QPoint(5, 5));
    const QPoint over_restart = Form().Button8->mapTo(&Form(), QPoint(60, 12));
    QTest::mouseMove(Form().windowHandle(), over_restart);
    // Back on the board, still held: the stroke is alive.
    MoveBoard(Form(), 300, 300);
    EXPECT_EQ(Game().board.Pixel(SamplePoint(19, 22).x(), SamplePoint(19, 22).y()), clGray);
    // Released over RESTART: the board gets the release, RESTART is not clicked.
    QTest::mouseRelease(Form().windowHandle(), Qt::LeftButton, {}, over_restart);
    EXPECT_EQ(Game().StrokeTool, 0);
    const std::int32_t at_100 = ElementNumber(7, 41 - 7);
    const std::int32_t at_300 = ElementNumber(19, 41 - 19);
    ExpectBlocks({at_100, at_300});
    EXPECT_EQ(Caption(Form().Label7), "NO. OF BLOCKS = 2");
    // The stroke has ended: moving over the board paints nothing more.
    const std::vector<std::uint32_t> after = RasterCopy(Form());
    MoveBoard(Form(), 500, 500);
    EXPECT_EQ(RasterCopy(Form()), after);
}

// Collects the repaints Image1 gets and the area they cover.
class PaintCounter : public QObject {
public:
    int paints = 0;
    QRegion area;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            area += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

TEST_F(PaintingTest, TheBoardRepaintsWhatAMovePaintedAndAllAfterTheRelease) {
    PaintCounter counter;
    Form().Image1->installEventFilter(&counter);
    Click(Form().Button7);
    PressBoard(Form(), 101, 100);
    QApplication::processEvents();
    const int before_move = counter.paints;
    counter.area = QRegion();
    MoveBoard(Form(), 100, 100);
    QApplication::processEvents();
    EXPECT_GT(counter.paints, before_move);
    // The four cells around the corner nearest (100, 100): x and y from 80 to 113.
    EXPECT_TRUE(counter.area.contains(QRect(80, 80, 34, 34)));
    const int before_release = counter.paints;
    counter.area = QRegion();
    ReleaseBoard(Form(), 100, 100);
    QApplication::processEvents();
    EXPECT_GT(counter.paints, before_release);
    EXPECT_TRUE(counter.area.contains(QRect(0, 0, 802, 641)));
    Form().Image1->removeEventFilter(&counter);
}

}  // namespace
}  // namespace zorvant::window_test
