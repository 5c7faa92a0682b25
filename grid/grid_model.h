// The board as a structure: node and element tables, their fixed numbering and geometry.
#pragma once

#include <cstdint>
#include <vector>

namespace zorvant {

// Kind codes of cells and nodes.
inline constexpr std::int32_t Empty = 0;
inline constexpr std::int32_t Block = 1;
inline constexpr std::int32_t Support = 2;
inline constexpr std::int32_t Load = 3;

inline constexpr std::int32_t kGridColumns = 50;  // element columns; node columns are one more
inline constexpr std::int32_t kGridRows = 40;     // element rows; node rows are one more
inline constexpr std::int32_t kNodesPerRow = kGridColumns + 1;
inline constexpr std::int32_t kGridNodeCount = kNodesPerRow * (kGridRows + 1);  // what BuildNodes sets NodeCount to
inline constexpr double kPitch = 16.0;

struct TNodeRec {
    double X = 0.0;
    double Z = 0.0;
    std::int32_t Kind = Empty;
    double UX = 0.0;
    double UZ = 0.0;
};

struct TElementRec {
    std::int32_t N1 = 0;
    std::int32_t N2 = 0;
    std::int32_t N3 = 0;
    std::int32_t N4 = 0;
    std::int32_t Kind = Empty;
};

// Both tables are indexed directly by their 1-based numbers; slot 0 exists and is unused.
struct GridModel {
    std::int32_t NodeCount = 0;
    std::vector<TNodeRec> Nodes;
    std::int32_t ElementCount = 0;
    std::vector<TElementRec> Elements;
};

// Sets every node's position and makes it Empty; keeps UX/UZ of an earlier build.
void BuildNodes(GridModel& grid);

// Sets every element's corner nodes and makes it Empty.
void BuildElements(GridModel& grid);

// Element number of the cell in column col (1..50 from the left), row row (1..40 from the bottom).
constexpr std::int32_t ElementNumber(std::int32_t col, std::int32_t row) { return (col - 1) * kGridRows + row; }

// Node number at node column col (1..51) and node row row (1..41 from the bottom).
constexpr std::int32_t NodeNumber(std::int32_t col, std::int32_t row) { return (row - 1) * kNodesPerRow + col; }

}  // namespace zorvant
