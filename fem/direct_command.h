// A solver command that a plain script line may call without going through Tcl.
#pragma once

#include <tcl.h>

#include <string_view>

namespace fem {

struct SolverSession;
class CommandArgs;

// A handler returns a Tcl code (TCL_OK unless it passes on the code of a script it ran).
using CommandHandler = int (*)(SolverSession&, const CommandArgs&);

// Such a command only reads its words and changes the session: it runs no script and touches no
// Tcl state but its result. procedure is what Tcl calls under the name, so a caller can tell that
// the name still means this command.
struct DirectCommand {
    std::string_view name;  // a string literal, so also a C string for Tcl
    CommandHandler handler;
    Tcl_ObjCmdProc* procedure;
};

}  // namespace fem
