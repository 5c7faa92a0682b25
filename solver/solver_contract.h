// The game's side of the contract with the solver program: the result files its script asks for and
// the material, section and load values it writes. The script writer and the result reader both
// take them from here.
#pragma once

#include <algorithm>
#include <cstdint>

#include "grid/grid_model.h"

namespace zorvant {

// One recorder and one result file per hundred nodes, in node order: file k holds nodes
// 100 (k - 1) + 1 up to 100 k, the last file only up to NodeCount. There are as many files as
// whole hundreds in NodeCount, plus one.
inline constexpr std::int32_t kNodesPerResultFile = 100;
constexpr std::int32_t ResultFileCount(std::int32_t node_count) { return node_count / kNodesPerResultFile + 1; }
constexpr std::int32_t FirstNodeOfFile(std::int32_t k) { return kNodesPerResultFile * (k - 1) + 1; }
constexpr std::int32_t LastNodeOfFile(std::int32_t k, std::int32_t node_count) {
    return std::min(kNodesPerResultFile * k, node_count);
}
// The board's files: node1.out ... node21.out, the last one for nodes 2001 to 2091.
inline constexpr int kResultFileCount = ResultFileCount(kGridNodeCount);
// The script gives the recorders no -precision: each displacement is written to the solver's
// default of six significant digits, and that is all the game reads of it.
inline constexpr int kResultDigits = 6;

// Concrete: an isotropic material, the plate-fibre material made from it and a plate section
// 250 thick, written as these words in the script.
inline constexpr int kMaterialTag = 2;
inline constexpr const char* kYoungsModulusText = "32500";
inline constexpr const char* kPoissonsRatioText = "0.2";
inline constexpr int kPlateFiberTag = 603;
inline constexpr int kSectionTag = 703;
inline constexpr const char* kThicknessText = "250.00";

// The vertical load on each loaded node at load factor 1.
inline constexpr double kUnitLoad = -100000.0;

}  // namespace zorvant
