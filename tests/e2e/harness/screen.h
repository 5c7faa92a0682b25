// Real screenshots of the X display and real X input through xdotool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorvant::e2e {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kGray{128, 128, 128};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGridGray{200, 200, 200};

std::string ToText(const Rgb& colour);

// A rectangle of the screen, as 8-bit RGB.
class Screenshot {
public:
    Screenshot() = default;
    Screenshot(int left, int top, int width, int height, std::vector<Rgb> pixels);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Position relative to the shot's top-left corner.
    const Rgb& At(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Writes the shot as a binary PPM file.
    void SavePpm(const std::string& path) const;

private:
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

// The screen rectangle at (left, top), width x height, taken with ImageMagick's import.
Screenshot CaptureScreen(int left, int top, int width, int height);

// Reads a binary PPM (P6, 8 bits) as produced by `import ... ppm:-`.
Screenshot ParsePpm(const std::string& bytes, int left, int top);

// One xdotool run with the given command chain.
std::string Xdotool(const std::vector<std::string>& arguments);

struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

WindowGeometry GetWindowGeometry(const std::string& window_id);

// Visible windows of the process whose name is exactly the given text.
std::vector<std::string> FindWindows(int pid, const std::string& name);

}  // namespace zorvant::e2e
