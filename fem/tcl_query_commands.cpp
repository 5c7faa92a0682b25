// nodeDisp, nodeReaction, getTime, reactions and the script's exit.
#include <string>

#include "fem/fem_error.h"
#include "fem/script_runner.h"
#include "fem/tcl_command.h"

namespace fem {

namespace {

// One DOF as a number, or all six as a list.
void SetNodeValues(const CommandArgs& args, const NodeVector& values) {
    if (args.Size() == 3) {
        const int dof = args.Integer(2, "DOF");
        if (dof < 1 || dof > kDofsPerNode) throw FemError("argument 2 (DOF): expected 1 to 6 but got " + std::to_string(dof));
        args.SetResult(values(dof - 1));
        return;
    }
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (int d = 0; d < kDofsPerNode; ++d) Tcl_ListObjAppendElement(args.Interp(), list, Tcl_NewDoubleObj(values(d)));
    Tcl_SetObjResult(args.Interp(), list);
}

int NodeDispCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(1, 2, "nodeDisp nodeTag ?dof?");
    const Node& node = session.model.Nodes()[session.model.NodeIndex(args.Integer(1, "node tag"))];
    SetNodeValues(args, node.displacement);
    return TCL_OK;
}

int NodeReactionCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.ExpectArguments(1, 2, "nodeReaction nodeTag ?dof?");
    const Node& node = session.model.Nodes()[session.model.NodeIndex(args.Integer(1, "node tag"))];
    SetNodeValues(args, node.reaction);
    return TCL_OK;
}

int ReactionsCommand(SolverSession&, const CommandArgs& args) {
    // Reactions are kept up to date after every converged step; the command exists for scripts that ask.
    args.ExpectArguments(0, 1, "reactions ?-dynamic?");
    return TCL_OK;
}

int GetTimeCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(0, 0, "getTime");
    args.SetResult(session.model.Time());
    return TCL_OK;
}

// Ends the script at once: the evaluation is cancelled with unwinding, which no catch can stop, and
// the program then closes the recorders and exits with the code (failed analyses still count).
int ExitCommand(SolverSession& session, const CommandArgs& args) {
    args.ExpectArguments(0, 1, "exit ?returnCode?");
    int code = args.Size() > 1 ? args.Integer(1, "return code") : 0;
    if (code < 0 || code > 255) {
        // The system would keep only the low byte, and 256 would read as success.
        session.messages << "exit: return code " << code << " is outside 0 to 255, the statuses a program can have; exiting with 1\n";
        code = kExitScriptError;
    }
    session.exit_code = code;
    // Tcl_CancelEval takes the message object over and releases it.
    Tcl_CancelEval(args.Interp(), Tcl_NewStringObj("exit", -1), nullptr, TCL_CANCEL_UNWIND);
    Tcl_SetObjResult(args.Interp(), Tcl_NewStringObj("exit", -1));
    return TCL_ERROR;
}

}  // namespace

void RegisterQueryCommands(Tcl_Interp* interp, SolverSession& session) {
    Register<NodeDispCommand>(interp, session, "nodeDisp");
    Register<NodeReactionCommand>(interp, session, "nodeReaction");
    Register<ReactionsCommand>(interp, session, "reactions");
    Register<GetTimeCommand>(interp, session, "getTime");
    Register<ExitCommand>(interp, session, "exit");
}

}  // namespace fem
