// The solver script "CO.TCL": the grid model as a static analysis in the solver's Tcl language.
#pragma once

#include <string>

#include "grid/grid_model.h"
#include "grid/levels.h"
#include "solver/work_directory.h"

namespace zorvant {

inline constexpr const char* kScriptFileName = "CO.TCL";
// The script is first written under this prefix and a unique ending, then renamed into place.
inline constexpr const char* kScriptTemporaryPrefix = ".CO.TCL.";

// The whole script text, every line ended by CR LF.
std::string SolverScriptText(const GridModel& grid, const LevelState& level);

// Writes the script under the doubled form of the work directory: into a new temporary file
// beside it, which is then renamed over any old file (a symbolic link there is replaced, never
// followed). Throws "Cannot create file ..." or "Stream write error"; after a failure no partial
// script and no temporary file is left.
void WriteSolverScript(const GridModel& grid, const LevelState& level, const WorkDirectory& work);

}  // namespace zorvant
