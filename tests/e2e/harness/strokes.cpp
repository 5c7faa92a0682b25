// Reading stroke fixtures.
#include "tests/e2e/harness/strokes.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef ZORVANT_E2E_FIXTURE_DIR
#error "ZORVANT_E2E_FIXTURE_DIR must name the fixture folder"
#endif

namespace zorvant::e2e {
namespace {

// Turns the text of a stroke fixture into the steps to play. LoadFixture reads the file and passes
// its text to ParseFixture, which takes it line by line and leaves brush words to ParseBrush and
// points to AppendPoints. Malformed text ends in a std::runtime_error, so a half-read fixture is
// never returned. One table serves both directions, word to brush and brush to word.
struct BrushWord {
    const char* word;
    Brush brush;
};

constexpr BrushWord kBrushWords[] = {
    {"draw-large", Brush::LargeDraw},
    {"draw-small", Brush::SmallDraw},
    {"erase-large", Brush::LargeErase},
    {"erase-small", Brush::SmallErase},
};

constexpr int kLineStep = 8;

// The brush a stroke step's first word names.
Brush ParseBrush(const std::string& word, const std::string& where) {
    for (const auto& b : kBrushWords) {
        if (word == b.word) return b.brush;
    }
    throw std::runtime_error(where + ": unknown step " + word);
}

BoardPoint ParsePoint(const std::string& text, const std::string& where) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) throw std::runtime_error(where + ": a point must be x,y: " + text);
    try {
        std::size_t used_x = 0;
        std::size_t used_y = 0;
        const int x = std::stoi(text.substr(0, comma), &used_x);
        const int y = std::stoi(text.substr(comma + 1), &used_y);
        // stoi stops quietly at the first character it cannot use, so both counts must cover their
        // whole half: "12,3x" gives used_y 1 against a length of 2 and is refused. This throw,
        // like stoi's own for empty or out-of-range numbers, is a logic_error and gets its place
        // in the fixture from the handler below.
        if (used_x != comma || used_y != text.size() - comma - 1) throw std::invalid_argument(text);
        return {x, y};
    } catch (const std::logic_error&) {
        throw std::runtime_error(where + ": not a point: " + text);
    }
}

void AppendPoints(const std::string& token, std::vector<BoardPoint>& points, const std::string& where) {
    const auto dots = token.find("..");
    if (dots == std::string::npos) {
        points.push_back(ParsePoint(token, where));
        return;
    }
    const BoardPoint from = ParsePoint(token.substr(0, dots), where);
    const BoardPoint to = ParsePoint(token.substr(dots + 2), where);
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    // Rounding up keeps the spacing at 8 pixels or less: 0,0..20,0 has length 20, so 3 steps and x
    // = 0, 7, 13, 20. The minimum of 1 keeps the division by steps valid when both ends coincide;
    // that point is then added twice.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / kLineStep)));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        points.push_back({static_cast<int>(std::lround(from.x + t * (to.x - from.x))),
                          static_cast<int>(std::lround(from.y + t * (to.y - from.y)))});
    }
}

}  // namespace

const char* BrushName(Brush brush) {
    for (const auto& b : kBrushWords) {
        if (b.brush == brush) return b.word;
    }
    return "?";
}

Fixture ParseFixture(const std::string& name, const std::string& text) {
    Fixture fixture;
    fixture.name = name;
    std::istringstream lines(text);
    std::string line;
    int line_number = 0;
    while (std::getline(lines, line)) {
        ++line_number;
        const std::string where = name + ":" + std::to_string(line_number);
        // Cut before the words are read, so a line holding only a comment counts as blank yet
        // still advances line_number.
        if (const auto comment = line.find('#'); comment != std::string::npos) line.resize(comment);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        if (word == "level") {
            if (!(words >> fixture.level) || fixture.level < 1 || fixture.level > 5) {
                throw std::runtime_error(where + ": level must be 1 to 5");
            }
            continue;
        }
        // Level 0 means that no level line has been read yet.
        if (fixture.level == 0) throw std::runtime_error(where + ": the first step must choose the level");
        if (word == "analyse") {
            fixture.steps.push_back({PlayStep::Kind::Analyse, {}});
            continue;
        }
        PlayStep step;
        step.stroke.brush = ParseBrush(word, where);
        while (words >> word) AppendPoints(word, step.stroke.points, where);
        // The press paints nothing, so a single point would leave no mark; one ".." range already
        // supplies two.
        if (step.stroke.points.size() < 2) throw std::runtime_error(where + ": a stroke needs two points at least");
        fixture.steps.push_back(std::move(step));
    }
    // Reached without a level when the text has only blank lines and comments.
    if (fixture.level == 0) throw std::runtime_error(name + ": no level");
    return fixture;
}

Fixture LoadFixture(const std::string& name) {
    const std::string path = std::string(ZORVANT_E2E_FIXTURE_DIR) + "/" + name + ".strokes";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return ParseFixture(name, text.str());
}

}  // namespace zorvant::e2e
