// Screenshots through ImageMagick's import and input through xdotool, both started by argument vector.
#include "tests/e2e/harness/screen.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/e2e/harness/child_process.h"

namespace zorvant::e2e {

// Captures parts of the screen as pixel arrays, sends mouse and keyboard input, and finds windows
// by title, each through a child process. CaptureScreen has import write a PPM to its output,
// which ParsePpm decodes into a Screenshot that keeps its screen position. FindWindows yields the
// ids that GetWindowGeometry takes. No state is kept between calls, and unusable picture data ends
// in an exception.
std::string ToText(const Rgb& colour) {
    std::string text = "(";
    text += std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b) + ")";
    return text;
}

// The pixels must come row by row from the top, width x height of them; the count is not checked
// here.
Screenshot::Screenshot(int left, int top, int width, int height, std::vector<Rgb> pixels)
    : left_(left), top_(top), width_(width), height_(height), pixels_(std::move(pixels)) {}

void Screenshot::SavePpm(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width_ << ' ' << height_ << "\n255\n";
    for (const Rgb& p : pixels_) {
        const char bytes[3] = {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
        out.write(bytes, 3);
    }
    // A failed open also shows here, since it leaves the stream failed and the writes above do
    // nothing.
    if (!out) throw std::runtime_error("cannot write " + path);
}

namespace {

// Skips blanks and comments of a PPM header, then reads one decimal number.
int HeaderNumber(const std::string& bytes, std::size_t& at) {
    // A comment may be followed by blanks or another comment, so both skips repeat until neither
    // applies.
    for (;;) {
        while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
        if (at < bytes.size() && bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n') ++at;
            continue;
        }
        break;
    }
    int value = 0;
    const std::size_t start = at;
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at]))) {
        value = value * 10 + (bytes[at] - '0');
        ++at;
    }
    // No digit was found, which also covers the end of the data. Otherwise at is left on the first
    // character after the number.
    if (at == start) throw std::runtime_error("screenshot: malformed PPM header");
    return value;
}

}  // namespace

Screenshot ParsePpm(const std::string& bytes, int left, int top) {
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') throw std::runtime_error("screenshot: not a P6 PPM");
    std::size_t at = 2;
    const int width = HeaderNumber(bytes, at);
    const int height = HeaderNumber(bytes, at);
    const int maxval = HeaderNumber(bytes, at);
    if (maxval != 255) throw std::runtime_error("screenshot: PPM is not 8 bits per channel");
    // Only one byte may be skipped, because the first colour bytes can themselves look like blanks
    // or '#'. For "P6\n640 480\n255\n", at goes from 14 to 15, where the pixels start.
    ++at;  // the single blank after maxval
    // Widening before the multiplication keeps large sizes from overflowing int.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (bytes.size() < at + 3 * count) throw std::runtime_error("screenshot: PPM data cut short");
    std::vector<Rgb> pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
        // A plain char may be signed; the cast turns byte 0xFF into 255 rather than -1.
        pixels[i] = Rgb{static_cast<std::uint8_t>(bytes[at + 3 * i]), static_cast<std::uint8_t>(bytes[at + 3 * i + 1]),
                        static_cast<std::uint8_t>(bytes[at + 3 * i + 2])};
    }
    return Screenshot(left, top, width, height, std::move(pixels));
}

Screenshot CaptureScreen(int left, int top, int width, int height) {
    const std::string crop = std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(left) + "+" +
                             std::to_string(top);
    // The depth of 8 gives the maxval of 255 that ParsePpm insists on.
    const std::string bytes = RunChecked({"import", "-silent", "-window", "root", "-crop", crop, "-depth", "8", "ppm:-"});
    Screenshot shot = ParsePpm(bytes, left, top);
    // A crop reaching past the screen's edge comes back smaller, which would shift every later
    // pixel lookup.
    if (shot.Width() != width || shot.Height() != height) {
        throw std::runtime_error("screenshot: asked for " + crop + ", got " + std::to_string(shot.Width()) + "x" +
                                 std::to_string(shot.Height()) + " (is the rectangle on the screen?)");
    }
    return shot;
}

// One call can carry a chain of commands, as GameWindow::Paint does, so its pauses run inside a
// single xdotool process.
std::string Xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunChecked(argv);
}

WindowGeometry GetWindowGeometry(const std::string& window_id) {
    std::istringstream lines(Xdotool({"getwindowgeometry", "--shell", window_id}));
    WindowGeometry geometry;
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        // The number is read before the key is looked at, so a line with '=' must hold one even
        // when its key is not used.
        const int value = std::stoi(line.substr(eq + 1));
        if (key == "X") geometry.x = value;
        if (key == "Y") geometry.y = value;
        if (key == "WIDTH") geometry.width = value;
        if (key == "HEIGHT") geometry.height = value;
    }
    return geometry;
}

std::vector<std::string> FindWindows(int pid, const std::string& name) {
    // xdotool's name patterns are case-blind and match more than the title, so the titles are
    // compared here. It exits with 1 when nothing is visible: an empty answer, not a failure.
    const CommandResult result =
        RunCommand({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid), "--name", ""});
    std::vector<std::string> ids;
    std::istringstream lines(result.output);
    std::string id;
    while (lines >> id) {
        const CommandResult title = RunCommand({"xdotool", "getwindowname", id});
        // A window can close between the search and this query, and is then left out. The title is
        // printed with a newline, and the exact comparison keeps the game's main window apart from
        // its error box, whose titles differ in more than case.
        if (title.exit_status == 0 && title.output == name + "\n") ids.push_back(id);
    }
    return ids;
}

}  // namespace zorvant::e2e
