// The real game, started from a copy of the build's program folder and played through X.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/scaling.h"
#include "tests/e2e/harness/screen.h"
#include "tests/e2e/harness/strokes.h"
#include "tests/support/temp_dir.h"

namespace zorvant::e2e {

// A control's place in the window's client area, as the window's layout puts it.
struct ControlPlace {
    const char* name;
    int left;
    int top;
    int width;
    int height;
};

namespace controls {
inline constexpr ControlPlace Button8{"RESTART", 832, 432, 121, 25};
inline constexpr ControlPlace Button9{"ANALYSIS", 832, 464, 121, 25};
inline constexpr ControlPlace Button1{"MODIFY", 832, 496, 121, 25};
inline constexpr ControlPlace Button12{"LEVEL 1", 832, 16, 121, 25};
inline constexpr ControlPlace Button2{"LEVEL 2", 832, 48, 121, 25};
inline constexpr ControlPlace Button3{"LEVEL 3", 832, 80, 121, 25};
inline constexpr ControlPlace Button5{"LEVEL 4", 832, 112, 121, 25};
inline constexpr ControlPlace Button6{"LEVEL 5", 832, 144, 121, 25};
inline constexpr ControlPlace Button7{"DRAW STRU (large)", 864, 536, 89, 25};
inline constexpr ControlPlace Button11{"DRAW STRU (small)", 864, 568, 89, 25};
inline constexpr ControlPlace Button14{"ERASE STRU (large)", 864, 600, 89, 25};
inline constexpr ControlPlace Button13{"ERASE STRU (small)", 864, 632, 89, 25};
// Image1 inside Panel1 (16, 56) and its 1-pixel frame.
inline constexpr int kBoardLeft = 17;
inline constexpr int kBoardTop = 57;
// The client area the window opens with.
inline constexpr int kClientWidth = 1000;
inline constexpr int kClientHeight = 830;
// Label4 starts at (8, 8) in Panel1: board pixel (7, 7).
inline constexpr int kVerdictLeft = 7;
inline constexpr int kVerdictTop = 7;
}  // namespace controls

const ControlPlace& LevelButton(int level);
const ControlPlace& BrushButton(Brush brush);

// Win: blue text; GameOver: red text; Uncoloured: the label is shown, its text neither blue nor red.
enum class Verdict { None, Win, GameOver, Uncoloured };
const char* VerdictName(Verdict verdict);
// Lets GoogleTest name a verdict in its failure messages.
inline void PrintTo(Verdict verdict, std::ostream* out) { *out << VerdictName(verdict); }

inline constexpr auto kScreenTimeout = std::chrono::seconds(10);
inline constexpr auto kAnalysisTimeout = std::chrono::seconds(30);

inline constexpr const char* kCaption = "ZORVANT(by Tessmar)";
// The error box is titled with the application title: the executable's name.
inline constexpr const char* kErrorBoxTitle = "zorvant";

// The folder whose zorvant and opensees.exe are played: ZORVANT_E2E_BIN_DIR when set (an installed
// game folder, say), otherwise the build's bin/.
std::filesystem::path ProgramFolder();

// ZORVANT_E2E_IN_PLACE=1 plays the programs where they are (an installed, read-only folder) instead
// of copies in a fresh folder.
bool PlayInPlace();

class GameWindow {
public:
    // Copies zorvant and opensees.exe from bin_dir into a fresh folder (or, with PlayInPlace(), takes
    // bin_dir itself), starts the game from that folder at the suite's scale factor and waits until
    // its window is mapped.
    explicit GameWindow(const std::filesystem::path& bin_dir);
    // As above, with the game's Qt environment given instead of the suite's, and the scale factor
    // the window is expected to come up at.
    GameWindow(const std::filesystem::path& bin_dir, int scale, const std::vector<std::string>& environment);
    // As the first, with the fresh folder's name starting with folder_name_part (any bytes but '/').
    GameWindow(const std::filesystem::path& bin_dir, const std::string& folder_name_part);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    const std::string& WindowId() const { return window_id_; }
    // In device pixels, as the X server has it.
    const WindowGeometry& Geometry() const { return geometry_; }
    // Device pixels per logical pixel of the window's layout.
    int Scale() const { return scale_; }
    // Where the played zorvant and opensees.exe are.
    const std::filesystem::path& Folder() const { return folder_; }
    // A fresh folder of the test's own, removed with the window.
    std::filesystem::path Scratch() const { return scratch_.path(); }
    int Pid() const { return game_.Pid(); }
    bool Running() { return game_.Running(); }

    // Screen position (device pixels) of a client-area point given in logical pixels: the top-left
    // device pixel of its square.
    int ScreenX(int client_x) const { return geometry_.x + scale_ * client_x; }
    int ScreenY(int client_y) const { return geometry_.y + scale_ * client_y; }

    void Click(const ControlPlace& control);
    // Moves the pointer over the control without clicking; ClickHere then clicks where it is.
    void PointAt(const ControlPlace& control);
    static void ClickHere();
    void SelectLevel(int level) { Click(LevelButton(level)); }
    // Picks the stroke's brush if it is not the one picked last, then plays the stroke (scaled, on a
    // different device pixel of each board pixel's square from point to point).
    void Paint(const Stroke& stroke);
    // The brush was chosen without the mouse (by the keyboard): the next stroke need not click for it.
    void NoteBrush(Brush brush) { brush_ = brush; }
    // Key presses (xdotool key names) into the focused game window.
    void Keys(const std::vector<std::string>& keys);

    // The board at one pixel per board pixel (sampled from the device pixels when scaled).
    Screenshot CaptureBoard() const;
    // The board's device pixels, Scale() of them across and down per board pixel.
    Screenshot CaptureBoardDevice() const;
    // The device pixels of a client rectangle given in logical pixels.
    Screenshot CaptureClient(int left, int top, int width, int height) const;
    // The whole client area in device pixels.
    Screenshot CaptureWindow() const;
    // Takes board shots until accepted returns true or the time is up; returns the last shot.
    Screenshot WaitForBoard(const std::function<bool(const Screenshot&)>& accepted,
                            std::chrono::milliseconds timeout = kScreenTimeout) const;
    // Verdict label colour: blue text for a win, red for "GAME OVER !", nothing while hidden.
    static Verdict VerdictOn(const Screenshot& board);
    // The darkest colour in the verdict label's area, to say what it shows instead.
    static Rgb VerdictTextColour(const Screenshot& board);
    // The error box's window id, if one is open.
    std::optional<std::string> ErrorBox() const;
    // Waits for the error box; nullopt when none came within the time.
    std::optional<std::string> WaitForErrorBox(std::chrono::milliseconds timeout = kAnalysisTimeout) const;
    // Presses Return in the box and waits until it has gone; false if it stays.
    bool CloseErrorBox(const std::string& box_id) const;

    // VmRSS of the game, in KiB.
    long ResidentKib() const;

private:
    GameWindow(const std::filesystem::path& bin_dir, int scale, const std::vector<std::string>& environment,
               const std::string& folder_name_part);

    test_support::TempDir scratch_;
    std::filesystem::path folder_;
    int scale_ = 1;
    ChildProcess game_;
    std::string window_id_;
    WindowGeometry geometry_;
    std::optional<Brush> brush_;
};

}  // namespace zorvant::e2e
