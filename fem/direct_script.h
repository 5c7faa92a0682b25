// The opening run of plain solver commands in a script, run without Tcl's parser and compiler.
#pragma once

#include <tcl.h>

#include <cstddef>
#include <string_view>

#include "fem/solver_session.h"

namespace fem {

struct DirectRun {
    std::size_t stopped_at = 0;  // where the first line that was not run begins (the script's size if none)
    int code = TCL_OK;           // TCL_OK, or the code of the command that failed
};

// Runs the script's lines from its start for as long as each is blank, a comment without a backslash,
// or a plain call of one of the session's direct commands: one line, words of letters, digits and
// . + - _ / only, the name still meaning that command. Tcl would read such a line as exactly these
// words, so each command does what Tcl would have it do; a failure is logged as Tcl logs it (the
// "while executing" trace, the line counted from the script's start). The words become Tcl objects
// only where a command asks for one.
DirectRun RunDirectCommands(Tcl_Interp* interp, SolverSession& session, std::string_view script);

}  // namespace fem
