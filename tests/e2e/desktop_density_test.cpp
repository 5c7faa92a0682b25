// The desktop's density, as an X desktop publishes it (Xft.dpi in the root window's resources),
// enlarges the window by whole factors only: 1.25 and 1.5 of the base 96 dpi keep it at its size,
// 1.75 and 2 double it; and within one factor the window looks the same at every density.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/harness/expected_board.h"
#include "tests/e2e/harness/game_window.h"

namespace zorvant::e2e {
namespace {

std::filesystem::path InPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (!folder.empty() && std::filesystem::exists(candidate)) return candidate;
    }
    throw std::runtime_error(program + " is not in PATH");
}

// Publishes the density in the root window's resources for the programs started meanwhile, and
// removes it again. An X server without other clients forgets the root window's properties between
// two connections, so a client that only waits stays connected the whole time.
class DesktopDpi {
public:
    DesktopDpi() : keeper_({InPath("xdotool").string(), "sleep", "600"}, std::filesystem::temp_directory_path(), {}) {}
    ~DesktopDpi() { RunCommand({"xprop", "-root", "-remove", "RESOURCE_MANAGER"}); }
    DesktopDpi(const DesktopDpi&) = delete;
    DesktopDpi& operator=(const DesktopDpi&) = delete;

    static void Set(int dpi) {
        RunChecked({"xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                    "Xft.dpi:\t" + std::to_string(dpi) + "\n"});
    }

private:
    ChildProcess keeper_;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

ScreenSize DisplaySize() {
    std::istringstream words(Xdotool({"getdisplaygeometry"}));
    ScreenSize size;
    words >> size.width >> size.height;
    if (!words) throw std::runtime_error("xdotool getdisplaygeometry gave no width and height");
    return size;
}

// How many pixels of two shots of one size differ, with the first few for the failure message.
PictureDifference CompareShots(const Screenshot& shot, const Screenshot& reference) {
    PictureDifference difference;
    for (int y = 0; y < shot.Height(); ++y) {
        for (int x = 0; x < shot.Width(); ++x) {
            if (shot.At(x, y) == reference.At(x, y)) continue;
            if (++difference.count <= 5) {
                difference.examples += " (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                                       ToText(shot.At(x, y)) + " instead of " + ToText(reference.At(x, y)) + ";";
            }
        }
    }
    return difference;
}

TEST(DesktopDensity, TheWindowGrowsByTheDesktopsFactorRoundedToAWholeStep) {
    // Rounded half down and below: only from three quarters on does the factor go up.
    const struct {
        int dpi;
        int factor;
    } cases[] = {{96, 1}, {120, 1}, {144, 1}, {156, 1}, {168, 2}, {192, 2}, {240, 2}, {264, 3}, {288, 3}};
    const DesktopDpi desktop;
    const ScreenSize screen = DisplaySize();
    const auto level1 = ExpectedBoard(1).Picture();
    // The window at the first density of each factor that fits on the screen.
    std::map<int, Screenshot> first_shown;
    for (const auto& c : cases) {
        SCOPED_TRACE("Xft.dpi " + std::to_string(c.dpi));
        DesktopDpi::Set(c.dpi);
        // What a player's desktop gives the game: no scale settings of Qt's own.
        const GameWindow game(ProgramFolder(), c.factor,
                              {"QT_QPA_PLATFORM=xcb", "QT_ENABLE_HIGHDPI_SCALING=1", "QT_SCALE_FACTOR=1"});
        EXPECT_EQ(game.Geometry().width, controls::kClientWidth * c.factor);
        EXPECT_EQ(game.Geometry().height, controls::kClientHeight * c.factor);

        const WindowGeometry& at = game.Geometry();
        if (at.x < 0 || at.y < 0 || at.x + at.width > screen.width || at.y + at.height > screen.height) continue;
        // The layout is in logical pixels with fonts of fixed pixel sizes: the density beyond the whole
        // factor changes nothing, so every density of one factor shows the very same window.
        const Screenshot board = game.WaitForBoard([&](const Screenshot& s) { return ComparePicture(s, level1).count == 0; });
        EXPECT_EQ(ComparePicture(board, level1).count, 0) << "level 1's start board";
        const Screenshot shown = game.CaptureWindow();
        const auto [reference, first] = first_shown.emplace(c.factor, shown);
        if (first) continue;
        const PictureDifference difference = CompareShots(shown, reference->second);
        EXPECT_EQ(difference.count, 0) << "the window differs from the one at the same factor " << c.factor
                                       << " and a lower density:" << difference.examples;
    }
    // The base density's window is always on the suite's screen; a factor whose windows fit only once
    // is compared with nothing.
    EXPECT_EQ(first_shown.count(1), 1U) << "the window at factor 1 did not fit on a " << screen.width << " x "
                                        << screen.height << " screen";
}

TEST(DesktopDensity, TheFactorsAPlayerSetsForQtApplyAsGiven) {
    const struct {
        const char* setting;
        int factor;
    } cases[] = {{"QT_SCALE_FACTOR=2", 2}, {"QT_SCREEN_SCALE_FACTORS=2", 2}, {"QT_SCREEN_SCALE_FACTORS=3", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // The one setting on top of a desktop at its base density.
        std::vector<std::string> environment{"QT_QPA_PLATFORM=xcb", "QT_ENABLE_HIGHDPI_SCALING=1",
                                             "QT_SCALE_FACTOR=1", "QT_SCREEN_SCALE_FACTORS=1"};
        const std::string name = std::string(c.setting).substr(0, std::string(c.setting).find('='));
        for (std::string& entry : environment) {
            if (entry.rfind(name + "=", 0) == 0) entry = c.setting;
        }
        const GameWindow game(ProgramFolder(), c.factor, environment);
        EXPECT_EQ(game.Geometry().width, controls::kClientWidth * c.factor);
        EXPECT_EQ(game.Geometry().height, controls::kClientHeight * c.factor);
    }
}

}  // namespace
}  // namespace zorvant::e2e
