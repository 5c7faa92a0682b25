// The opening run of plain solver commands in a script, run without Tcl's parser and compiler.
#pragma once

#include <tcl.h>

#include <cstddef>
#include <string_view>

#include "fem/solver_session.h"
#include "fem/tcl_command.h"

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
// A command whose last word is a braced body of such lines, opened by " {" at the end of its first line
// and closed by a line "}", is called so too, with the body's text as that word (pattern's loads).
DirectRun RunDirectCommands(Tcl_Interp* interp, SolverSession& session, std::string_view script);

// Runs a body that a command evaluates (pattern's): line by line as above when the command was called
// by RunDirectCommands and the body is only such lines, a failure logged with the line counted from
// the body's start as Tcl does; else by Tcl (Tcl_EvalObjEx of the word), its library read first.
int EvaluateBody(SolverSession& session, const CommandArgs& args, std::size_t index);

// Tcl's library script (init.tcl: unknown, auto_load, package require, clock format ...), read once,
// when Tcl is first to evaluate part of the script: the plain solver commands before need none of it.
// It defines none of the solver's command names, so reading it after they were registered leaves
// them as they are.
void ReadTclLibrary(Tcl_Interp* interp, SolverSession& session);

}  // namespace fem
