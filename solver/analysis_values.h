// The numbers and texts an analysis derives from the solver's displacements.
#pragma once

#include <cstdint>
#include <string>

#include "grid/grid_model.h"

namespace zorvant {

inline constexpr std::int32_t kFullScore = 2000;

// The largest absolute UZ of nodes 1..NodeCount: the larger of |highest| and |lowest|.
double MaxVerticalDisplacement(const GridModel& grid);

// -100 / max_disp. Throws "Floating point division by zero" for 0 and "Floating point
// overflow" when the quotient is not finite.
double DeformationScale(double max_disp);

// Equality wins: the test compares the unrounded values.
bool IsWin(double max_disp, double disp_limit);

std::string DisplacementText(double max_disp);  // "STRU DISP = %0.0F"
std::string LimitText(double disp_limit);       // "VERTICAL DISP < %0.0F"
std::string BlockCountText(std::int32_t block_count);  // "NO. OF BLOCKS = %D"
std::string WinText(std::int32_t score);        // "WIN, YOUR SCORE IS %D !! "
inline constexpr const char* kGameOverText = "GAME OVER !";

}  // namespace zorvant
