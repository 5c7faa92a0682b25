// Stroke fixtures: the brush and the pointer positions of each stroke, and where to analyse.
//
// A fixture file holds one step per line ('#' starts a comment):
//   level N                       choose level N (the first step)
//   draw-large   P P ...          a stroke with the brush of Button7 (also draw-small,
//   erase-small  P P ...          erase-large, erase-small for Button11, Button14, Button13)
//   analyse                       press ANALYSIS, check the verdict, then MODIFY
// A point P is "x,y" in board pixels, or "x1,y1..x2,y2", the points every 8 pixels along
// that straight line, both ends included. A stroke presses the button at its first point,
// moves through the others and releases at the last one: the press itself paints nothing.
#pragma once

#include <string>
#include <vector>

namespace zorvant::e2e {

enum class Brush { LargeDraw, SmallDraw, LargeErase, SmallErase };

struct BoardPoint {
    int x = 0;
    int y = 0;
};

struct Stroke {
    Brush brush = Brush::LargeDraw;
    std::vector<BoardPoint> points;
};

struct PlayStep {
    enum class Kind { Stroke, Analyse } kind = Kind::Stroke;
    Stroke stroke;
};

struct Fixture {
    std::string name;
    int level = 0;
    std::vector<PlayStep> steps;
};

Fixture ParseFixture(const std::string& name, const std::string& text);

// Reads tests/e2e/fixtures/<name>.strokes.
Fixture LoadFixture(const std::string& name);

const char* BrushName(Brush brush);

}  // namespace zorvant::e2e
