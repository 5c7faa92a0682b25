// In-place progress uses a carriage return and "erase to end of line"; pipes and files get whole lines.
#include "optimiser/progress_line.h"

#include <charconv>

namespace zorvant::par {

void ProgressLine::Show(const std::string& line, bool improvement) {
    if (terminal_) {
        // The last column stays free: writing into it makes some terminals wrap at once.
        const std::size_t room = columns_ > 1 ? static_cast<std::size_t>(columns_ - 1) : line.size();
        out_ << '\r' << line.substr(0, room) << "\x1b[K" << std::flush;
        open_ = true;
    } else if (improvement) {
        out_ << line << '\n' << std::flush;
    }
}

void ProgressLine::Finish() {
    if (open_) out_ << '\n' << std::flush;
    open_ = false;
}

std::string SecondsText(double seconds) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 1);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

}  // namespace zorvant::par
