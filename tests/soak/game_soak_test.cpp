// A long game: one window driven through 10 000 random strokes with all four tools and 200
// analyses with the real solver, with level changes, RESTART and MODIFY in between. It must not
// crash, must not grow in memory, must leave no file behind after a completed analysis, and every
// analysis must end in a verdict or one of the errors ordinary play can meet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "tests/window/window_test_support.h"
#include "window/Unit1.h"
#include "window/form_button.h"
#include "window/form_label.h"

namespace zorvant::soak_test {
namespace {

using window_test::ErrorBoxCatcher;
using window_test::FastParameters;
using window_test::TempDir;

constexpr int kStrokes = 10000;
constexpr int kAnalyses = 200;
// Memory may grow this much from the end of the warm-up to the end of the run. Every stroke and
// analysis rebuilds the same fixed-size tables, so any real growth shows as a steady climb far
// beyond it; allocator and Qt caches settle well within it.
constexpr long kRssGrowthBoundKiB = 64L * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;  // its quarantine holds freed memory; LSan checks leaks instead
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

std::vector<std::string> FilesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The errors an analysis may end with in ordinary play, as the error box shows them.
bool IsKnownAnalysisError(const std::string& text) {
    static const std::regex known[] = {
        std::regex(R"(^Cannot open file ".*"\. .*$)"),
        std::regex(R"(^List index out of bounds \(-?[0-9]+\)\.?$)"),
        std::regex(R"(^'.*' is not a valid floating point value\.?$)"),
        std::regex(R"(^Floating point division by zero\.?$)"),
        std::regex(R"(^Floating point overflow\.?$)"),
    };
    return std::any_of(std::begin(known), std::end(known), [&](const std::regex& r) { return std::regex_match(text, r); });
}

// The family of a message, for the tally printed at the end.
std::string Family(const std::string& text) {
    const std::size_t cut = text.find_first_of("\"'(");
    return text.substr(0, cut == std::string::npos ? text.size() : cut);
}

class GameSoak : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path solver = std::filesystem::path(ZORVANT_BIN_DIR) / "opensees.exe";
        ASSERT_TRUE(std::filesystem::exists(solver)) << solver;
        std::filesystem::copy_file(solver, std::filesystem::path(work_.path()) / "opensees.exe");
        form_ = std::make_unique<TForm1>(FastParameters(work_.path(), std::chrono::milliseconds(60000)));
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        form_->activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(form_.get()));
    }

    TForm1& Form() { return *form_; }

    QPoint RandomBoardPoint() {
        std::uniform_int_distribution<int> x(0, kBoardWidth - 1);
        std::uniform_int_distribution<int> y(0, kBoardHeight - 1);
        return {x(random_), y(random_)};
    }

    void PickTool() {
        FormButton* const tools[] = {Form().Button7, Form().Button11, Form().Button14, Form().Button13};
        window_test::Click(tools[std::uniform_int_distribution<int>(0, 3)(random_)]);
    }

    void RandomStroke() {
        std::vector<QPoint> points;
        const int moves = std::uniform_int_distribution<int>(1, 8)(random_);
        QPoint p = RandomBoardPoint();
        for (int i = 0; i < moves; ++i) {
            points.push_back(p);
            // A held stroke may wander a little beyond the board's edge and goes on painting there.
            p += QPoint(std::uniform_int_distribution<int>(-40, 40)(random_), std::uniform_int_distribution<int>(-40, 40)(random_));
            p = QPoint(std::clamp(p.x(), -30, kBoardWidth + 30), std::clamp(p.y(), -30, kBoardHeight + 30));
        }
        window_test::Stroke(Form(), points);
        ++strokes_;
    }

    // Sweeps the large brush over the board from a random row down to the bottom, so that many
    // analyses meet a structure that reaches the supports and the solver computes a real result;
    // the random strokes then cut it up again.
    void PaintDownFrom() {
        window_test::Click(Form().Button7);
        for (int y = std::uniform_int_distribution<int>(0, 10)(random_) * 32; y <= kBoardHeight && strokes_ < kStrokes;
             y += 32) {
            // The brush paints only where the pointer reports a move, so the row is walked densely.
            std::vector<QPoint> row;
            for (int x = 8; x < kBoardWidth; x += 16) row.emplace_back(x, y);
            window_test::Stroke(Form(), row);
            ++strokes_;
        }
    }

    void Analyse() {
        if (!Form().Button9->isEnabled()) window_test::Click(Form().Button1);  // MODIFY
        const std::size_t boxes_before = boxes_.Boxes().size();
        window_test::Click(Form().Button9);
        QTest::qWait(20);  // lets the catcher close a box that opened at the very end
        ++analyses_;
        if (boxes_.Boxes().size() > boxes_before) {
            ASSERT_EQ(boxes_.Boxes().size(), boxes_before + 1) << "one analysis showed several boxes";
            const std::string text = boxes_.Text(boxes_before).toStdString();
            EXPECT_TRUE(IsKnownAnalysisError(text)) << "analysis " << analyses_ << " ended with: " << text;
            ++outcomes_[Family(text)];
            EXPECT_EQ(Form().Game().ViewMode, kShowModel);
            return;
        }
        const std::string verdict = Form().Label4->Caption();
        const bool win = verdict == "WIN, YOUR SCORE IS " + std::to_string(Form().Game().Score) + " !! ";
        EXPECT_TRUE(win || verdict == "GAME OVER !") << "analysis " << analyses_ << " showed: " << verdict;
        EXPECT_TRUE(Form().Label4->isVisible());
        EXPECT_EQ(Form().Game().ViewMode, kShowResult);
        EXPECT_EQ(FilesIn(work_.path()), std::vector<std::string>{"opensees.exe"})
            << "files left behind after completed analysis " << analyses_;
        ++outcomes_[win ? "win" : "game over"];
    }

    void Interlude() {
        const int choice = std::uniform_int_distribution<int>(0, 99)(random_);
        if (choice < 4) {
            FormButton* const levels[] = {Form().Button12, Form().Button2, Form().Button3, Form().Button5, Form().Button6};
            window_test::Click(levels[std::uniform_int_distribution<int>(0, 4)(random_)]);
        } else if (choice < 7) {
            window_test::Click(Form().Button8);  // RESTART
        } else if (choice < 10) {
            window_test::Click(Form().Button1);  // MODIFY
        } else if (choice < 25) {
            PickTool();
        }
    }

    TempDir work_{"zorvant-soak"};
    std::unique_ptr<TForm1> form_;
    ErrorBoxCatcher boxes_;
    std::mt19937 random_{20240611};
    int strokes_ = 0;
    int analyses_ = 0;
    std::map<std::string, int> outcomes_;
};

TEST_F(GameSoak, TenThousandStrokesAndTwoHundredAnalysesStayWithinBounds) {
    const int strokes_per_analysis = kStrokes / kAnalyses;
    long warm_rss = -1;
    while (strokes_ < kStrokes || analyses_ < kAnalyses) {
        const int next_analysis_at = (analyses_ + 1) * strokes_per_analysis;
        while (strokes_ < std::min(next_analysis_at, kStrokes)) {
            Interlude();
            if (std::uniform_int_distribution<int>(0, 29)(random_) == 0) {
                PaintDownFrom();
            } else {
                RandomStroke();
            }
        }
        if (analyses_ < kAnalyses) Analyse();
        if (::testing::Test::HasFatalFailure()) return;
        if (analyses_ == kAnalyses / 10) warm_rss = ResidentKiB();
    }

    std::string tally;
    for (const auto& [outcome, count] : outcomes_) tally += "  " + outcome + ": " + std::to_string(count) + "\n";
    const long end_rss = ResidentKiB();
    std::printf("strokes %d, analyses %d, VmRSS after warm-up %ld KiB, at the end %ld KiB\noutcomes:\n%s", strokes_,
                analyses_, warm_rss, end_rss, tally.c_str());

    EXPECT_EQ(strokes_, kStrokes);
    EXPECT_EQ(analyses_, kAnalyses);
    EXPECT_GT(outcomes_["win"] + outcomes_["game over"], 0) << "no analysis reached a verdict:\n" << tally;
    if (!kUnderAddressSanitizer) {
        EXPECT_LE(end_rss - warm_rss, kRssGrowthBoundKiB) << "memory grew from " << warm_rss << " KiB to " << end_rss << " KiB";
    }
}

}  // namespace
}  // namespace zorvant::soak_test
