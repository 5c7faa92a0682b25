// The solver script "CO.TCL": the grid model as a static analysis in the solver's Tcl language.
#pragma once

#include <string>

#include "grid/grid_model.h"
#include "grid/levels.h"
#include "solver/work_directory.h"

namespace zorvant {

inline constexpr const char* kScriptFileName = "CO.TCL";

// The whole script text, every line ended by CR LF.
std::string SolverScriptText(const GridModel& grid, const LevelState& level);

// Writes the script under the doubled form of the work directory, replacing any old file,
// in one write. Throws "Cannot create file ..." or "Stream write error".
void WriteSolverScript(const GridModel& grid, const LevelState& level, const WorkDirectory& work);

}  // namespace zorvant
