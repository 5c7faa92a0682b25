// The search's progress on stderr: one line rewritten in place on a terminal, otherwise one line
// per improvement.
#pragma once

#include <ostream>
#include <string>

namespace zorvant::par {

class ProgressLine {
public:
    ProgressLine(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}
    // `improvement`: the best structure changed since the last call.
    void Show(const std::string& line, bool improvement);
    // Ends a line left open on a terminal.
    void Finish();

private:
    std::ostream& out_;
    bool terminal_;
    bool open_ = false;
};

// "12.3": seconds with one decimal, whatever the locale.
std::string SecondsText(double seconds);

}  // namespace zorvant::par
