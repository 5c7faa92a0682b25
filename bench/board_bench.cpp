// Speed of the board work that runs inside mouse handlers: the end of a stroke, one painting
// move, and drawing a fully painted deformed board.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "board/painting.h"
#include "board/render.h"
#include "board/sampling.h"
#include "grid/levels.h"

namespace zorvant {
namespace {

struct PaintedBoard {
    TCanvas canvas;
    BoardCells cells;
    GridModel grid;
    LevelState level;

    PaintedBoard() {
        BuildNodes(grid);
        BuildElements(grid);
        LoadLevel(level, 1);
        // Every other column painted: plenty of cells of each colour.
        for (std::int32_t e = 1; e <= grid.ElementCount; ++e) grid.Elements[e].Kind = ((e - 1) / 40) % 2 ? Block : Empty;
        ApplyLevelCells(level, grid);
        DrawModel(canvas, cells, grid, 0.0);
    }
};

// ReadBoard, ApplyLevelCells, DrawModel(0), CountBlocks: what a mouse release runs. Goal < 2 ms.
void BM_StrokeEnd(benchmark::State& state) {
    PaintedBoard board;
    for (auto _ : state) {
        ReadBoard(board.canvas, board.cells, board.grid);
        ApplyLevelCells(board.level, board.grid);
        DrawModel(board.canvas, board.cells, board.grid, 0.0);
        benchmark::DoNotOptimize(CountBlocks(board.grid));
    }
}
BENCHMARK(BM_StrokeEnd)->Unit(benchmark::kMillisecond);

// One pointer move of the large brush in a stroke. Goal < 0.1 ms.
void BM_PaintMoveLarge(benchmark::State& state) {
    PaintedBoard board;
    int x = 0;
    for (auto _ : state) {
        x = (x + 37) % 802;
        PaintMove(board.canvas, board.cells, kToolLargeDraw, kToolLargeDraw, x, 321);
        benchmark::DoNotOptimize(board.canvas.Xrgb32());
    }
}
BENCHMARK(BM_PaintMoveLarge)->Unit(benchmark::kMicrosecond);

// DrawModel with every cell a Block, nodes displaced by a smooth bending shape at a scale that
// moves them tens of pixels, as after an analysis.
void BM_DrawDeformedFullBoard(benchmark::State& state) {
    PaintedBoard board;
    for (std::int32_t e = 1; e <= board.grid.ElementCount; ++e) board.grid.Elements[e].Kind = Block;
    ApplyLevelCells(board.level, board.grid);
    for (std::int32_t n = 1; n <= board.grid.NodeCount; ++n) {
        TNodeRec& node = board.grid.Nodes[n];
        node.UX = 0.002 * std::sin(node.Z / 90.0);
        node.UZ = -0.01 * std::sin(node.X / 255.0);
    }
    const double scale = -100.0 / -0.01;
    for (auto _ : state) {
        DrawModel(board.canvas, board.cells, board.grid, scale);
        benchmark::DoNotOptimize(board.canvas.Xrgb32());
    }
}
BENCHMARK(BM_DrawDeformedFullBoard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorvant
