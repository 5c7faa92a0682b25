// Driving the game window with xdotool and watching it with screenshots.
#include "tests/e2e/harness/game_window.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/e2e/harness/expected_board.h"

namespace zorvant::e2e {
namespace {

// xdotool sleeps between pointer moves, so that the game handles each move on its own: a move that
// waits behind a later one is merged into it (Qt's motion compression) and paints nothing. Scaled,
// every repaint has factor x factor as many device pixels to draw and send, and the pause grows alike.
std::string MovePause(int scale) {
    const int milliseconds = 4 * scale * scale;
    const std::string digits = std::to_string(milliseconds);
    return "0." + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

// Qt on the real X display at the given scale factor. Unscaled, the display's own density is ignored
// too; scaled, the game applies its own rounding to it (96 dpi under Xvfb: a factor of 1).
std::vector<std::string> GameEnvironment(int scale) {
    if (scale == 1) return {"QT_QPA_PLATFORM=xcb", "QT_ENABLE_HIGHDPI_SCALING=0", "QT_SCALE_FACTOR=1"};
    return {"QT_QPA_PLATFORM=xcb", "QT_ENABLE_HIGHDPI_SCALING=1", "QT_SCALE_FACTOR=" + std::to_string(scale)};
}

}  // namespace

std::filesystem::path ProgramFolder() {
    const char* chosen = std::getenv("ZORVANT_E2E_BIN_DIR");
    if (chosen != nullptr && *chosen != '\0') return chosen;
    return ZORVANT_BIN_DIR;
}

bool PlayInPlace() {
    const char* chosen = std::getenv("ZORVANT_E2E_IN_PLACE");
    return chosen != nullptr && std::string(chosen) == "1";
}

const ControlPlace& LevelButton(int level) {
    static constexpr const ControlPlace* kButtons[] = {&controls::Button12, &controls::Button2, &controls::Button3,
                                                       &controls::Button5, &controls::Button6};
    if (level < 1 || level > 5) throw std::invalid_argument("no level " + std::to_string(level));
    return *kButtons[level - 1];
}

const ControlPlace& BrushButton(Brush brush) {
    switch (brush) {
        case Brush::LargeDraw: return controls::Button7;
        case Brush::SmallDraw: return controls::Button11;
        case Brush::LargeErase: return controls::Button14;
        case Brush::SmallErase: return controls::Button13;
    }
    throw std::invalid_argument("no such brush");
}

const char* VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Win: return "win (blue)";
        case Verdict::GameOver: return "GAME OVER (red)";
        case Verdict::Uncoloured: return "a verdict in neither blue nor red";
        case Verdict::None: break;
    }
    return "no verdict";
}

GameWindow::GameWindow(const std::filesystem::path& bin_dir)
    : GameWindow(bin_dir, ScaleFactor(), GameEnvironment(ScaleFactor())) {}

GameWindow::GameWindow(const std::filesystem::path& bin_dir, const std::string& folder_name_part)
    : GameWindow(bin_dir, ScaleFactor(), GameEnvironment(ScaleFactor()), folder_name_part) {}

GameWindow::GameWindow(const std::filesystem::path& bin_dir, int scale, const std::vector<std::string>& environment)
    : GameWindow(bin_dir, scale, environment, "zorvant-e2e") {}

GameWindow::GameWindow(const std::filesystem::path& bin_dir, int scale, const std::vector<std::string>& environment,
                       const std::string& folder_name_part)
    : scratch_(folder_name_part), folder_(PlayInPlace() ? bin_dir : std::filesystem::path(scratch_.path())),
      scale_(scale) {
    if (!PlayInPlace()) {
        for (const char* program : {"zorvant", "opensees.exe"}) {
            std::filesystem::copy_file(bin_dir / program, folder_ / program);
        }
    }
    // Started from its own folder, as a player starts it.
    game_ = ChildProcess({(folder_ / "zorvant").string()}, folder_, environment);
    const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
    for (;;) {
        const auto ids = FindWindows(game_.Pid(), kCaption);
        if (!ids.empty()) {
            window_id_ = ids.front();
            break;
        }
        if (!game_.Running()) throw std::runtime_error("the game ended before its window appeared");
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("no window captioned \"ZORVANT(by Tessmar)\" appeared");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    geometry_ = GetWindowGeometry(window_id_);
}

GameWindow::~GameWindow() {
    game_.Stop();
}

void GameWindow::Click(const ControlPlace& control) {
    PointAt(control);
    ClickHere();
}

void GameWindow::PointAt(const ControlPlace& control) {
    const int x = ScreenX(control.left + control.width / 2);
    const int y = ScreenY(control.top + control.height / 2);
    Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "sleep", "0.05"});
}

void GameWindow::ClickHere() { Xdotool({"click", "1"}); }

void GameWindow::Paint(const Stroke& stroke) {
    if (brush_ != stroke.brush) {
        Click(BrushButton(stroke.brush));
        brush_ = stroke.brush;
    }
    const std::string pause = MovePause(scale_);
    std::vector<std::string> chain;
    // Scaled, a board pixel is a square of device pixels and the pointer may be on any of them: the
    // points go round the square's device pixels in turn (the press on the one right of the top-left),
    // each of them the same board pixel to the game.
    const auto move = [&](const BoardPoint& p, std::size_t index) {
        const int within = static_cast<int>((index + 1) % static_cast<std::size_t>(scale_ * scale_));
        chain.insert(chain.end(), {"mousemove", std::to_string(ScreenX(controls::kBoardLeft + p.x) + within % scale_),
                                   std::to_string(ScreenY(controls::kBoardTop + p.y) + within / scale_)});
    };
    move(stroke.points.front(), 0);
    chain.insert(chain.end(), {"sleep", "0.05", "mousedown", "1", "sleep", "0.02"});
    for (std::size_t i = 1; i < stroke.points.size(); ++i) {
        move(stroke.points[i], i);
        chain.insert(chain.end(), {"sleep", pause});
    }
    chain.insert(chain.end(), {"sleep", "0.02", "mouseup", "1"});
    Xdotool(chain);
}

void GameWindow::Keys(const std::vector<std::string>& keys) {
    Xdotool({"windowfocus", window_id_});
    for (const auto& key : keys) Xdotool({"key", key, "sleep", "0.05"});
}

Screenshot GameWindow::CaptureBoard() const { return Sampled(CaptureBoardDevice(), scale_); }

Screenshot GameWindow::CaptureBoardDevice() const {
    return CaptureClient(controls::kBoardLeft, controls::kBoardTop, kBoardWidth, kBoardHeight);
}

Screenshot GameWindow::CaptureClient(int left, int top, int width, int height) const {
    return CaptureScreen(ScreenX(left), ScreenY(top), scale_ * width, scale_ * height);
}

Screenshot GameWindow::CaptureWindow() const {
    return CaptureScreen(geometry_.x, geometry_.y, geometry_.width, geometry_.height);
}

Screenshot GameWindow::WaitForBoard(const std::function<bool(const Screenshot&)>& accepted,
                                    std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        Screenshot shot = CaptureBoard();
        if (accepted(shot) || std::chrono::steady_clock::now() > deadline) return shot;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
}

Verdict GameWindow::VerdictOn(const Screenshot& board) {
    // The label's glyphs hold many pixels of the exact text colour; the board never shows pure blue
    // or red up there (level cells lie far lower and deformed drawings sag downwards).
    int blue = 0;
    int red = 0;
    for (int y = controls::kVerdictTop; y < controls::kVerdictTop + 50; ++y) {
        for (int x = controls::kVerdictLeft; x < board.Width(); ++x) {
            blue += board.At(x, y) == kBlue ? 1 : 0;
            red += board.At(x, y) == kRed ? 1 : 0;
        }
    }
    constexpr int kGlyphPixels = 100;
    if (blue >= kGlyphPixels && red == 0) return Verdict::Win;
    if (red >= kGlyphPixels && blue == 0) return Verdict::GameOver;
    // Without the label the board shows white there (no grid line passes (7..10, 7..10)); the
    // opaque label covers it with its face colour or its text.
    const Rgb corner = board.At(controls::kVerdictLeft + 1, controls::kVerdictTop + 1);
    if (corner != kWhite && corner != kGridGray) return Verdict::Uncoloured;
    return Verdict::None;
}

Rgb GameWindow::VerdictTextColour(const Screenshot& board) {
    Rgb darkest = kWhite;
    for (int y = controls::kVerdictTop; y < controls::kVerdictTop + 50; ++y) {
        for (int x = controls::kVerdictLeft; x < board.Width(); ++x) {
            const Rgb& p = board.At(x, y);
            if (p.r + p.g + p.b < darkest.r + darkest.g + darkest.b) darkest = p;
        }
    }
    return darkest;
}

std::optional<std::string> GameWindow::ErrorBox() const {
    const auto ids = FindWindows(game_.Pid(), kErrorBoxTitle);
    if (ids.empty()) return std::nullopt;
    return ids.front();
}

std::optional<std::string> GameWindow::WaitForErrorBox(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto box = ErrorBox()) return box;
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool GameWindow::CloseErrorBox(const std::string& box_id) const {
    Xdotool({"windowfocus", box_id, "sleep", "0.1", "key", "Return"});
    const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
    while (ErrorBox().has_value()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

long GameWindow::ResidentKib() const {
    std::ifstream status("/proc/" + std::to_string(game_.Pid()) + "/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

}  // namespace zorvant::e2e
