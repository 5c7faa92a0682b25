// The search's progress on stderr: one line rewritten in place on a terminal, otherwise one line
// per improvement.
#pragma once

#include <ostream>
#include <string>

namespace zorvant::par {

class ProgressLine {
public:
    // `columns`: the terminal's width; a line rewritten in place is cut to fit it (0: not cut), since
    // a line that wraps can no longer be rewritten.
    ProgressLine(std::ostream& out, bool terminal, int columns = 0) : out_(out), terminal_(terminal), columns_(columns) {}
    // `improvement`: the best structure changed since the last call.
    void Show(const std::string& line, bool improvement);
    // Ends a line left open on a terminal.
    void Finish();

private:
    std::ostream& out_;
    bool terminal_;
    int columns_;
    bool open_ = false;
};

// "12.3": seconds with one decimal, whatever the locale.
std::string SecondsText(double seconds);

}  // namespace zorvant::par
