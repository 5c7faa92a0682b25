// eigen and nodeEigenvector.
#pragma once

#include <tcl.h>

#include "fem/solver_session.h"

namespace fem {

void RegisterEigenCommands(Tcl_Interp* interp, SolverSession& session);

}  // namespace fem
