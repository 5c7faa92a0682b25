// Runs a solver script in an embedded Tcl interpreter that knows the solver's commands.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "fem/model.h"

namespace fem {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitScriptError = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitAnalysisFailed = 3;

// Lets Tcl find itself and its library; call with argv[0] before the first script (later calls do nothing).
void InitialiseTcl(const char* program);

// The solver's own commands (not Tcl's), in sorted order, for the program's help.
std::vector<std::string> SolverCommandNames();

// How a run ends: its interpreter and model taken apart, or, in a program that exits next, left to
// the exit when nothing of the script waits for their end.
enum class RunEnding { TakeApart, LeaveToTheExit };

// Runs the file; messages (errors, analysis reports) go to `messages`. Returns the exit status:
// kExitSuccess only when the script ran to its end without a Tcl error and no analysis failed.
// A missing file is looked for once more ignoring letter case, as on the platform the game came from.
int RunScriptFile(const std::string& path, std::ostream& messages);
// The same with the script's own arguments: argv0 is the path, argv the list of arguments and argc
// their count, as tclsh sets them.
int RunScriptFile(const std::string& path, const std::vector<std::string>& arguments, std::ostream& messages,
                  RunEnding ending = RunEnding::TakeApart);

// The same for script text given directly.
int RunScriptText(const std::string& script, std::ostream& messages);

// The same, handing the model the script built to `inspect` before the interpreter goes (the
// benchmarks look at its stiffness matrix).
int RunScriptText(const std::string& script, std::ostream& messages, const std::function<void(const Model&)>& inspect);

}  // namespace fem
