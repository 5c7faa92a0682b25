// The bridge from Tcl's C callbacks to solver commands: argument access and error conversion.
#pragma once

#include <tcl.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "fem/solver_session.h"

namespace fem {

// The words of one command call; index 0 is the command's name. Every accessor throws
// FemError naming the argument and what was expected.
class CommandArgs {
public:
    CommandArgs(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) : interp_(interp), objc_(objc), objv_(objv) {}

    std::size_t Size() const { return static_cast<std::size_t>(objc_); }
    std::string_view Word(std::size_t index) const;
    Tcl_Obj* Object(std::size_t index) const;
    Tcl_Interp* Interp() const { return interp_; }

    int Integer(std::size_t index, std::string_view what) const;
    double Number(std::size_t index, std::string_view what) const;  // finite only
    // Throws "wrong number of arguments" with the usage unless min <= Size() - 1 <= max.
    void ExpectArguments(std::size_t min, std::size_t max, std::string_view usage) const;
    // Throws unless the argument exists.
    void Require(std::size_t index, std::string_view what) const;

    void SetResult(int value) const { Tcl_SetObjResult(interp_, Tcl_NewIntObj(value)); }
    void SetResult(double value) const { Tcl_SetObjResult(interp_, Tcl_NewDoubleObj(value)); }

private:
    Tcl_Interp* interp_;
    int objc_;
    Tcl_Obj* const* objv_;
};

// A handler returns a Tcl code (TCL_OK unless it passes on the code of a script it ran).
using CommandHandler = int (*)(SolverSession&, const CommandArgs&);

// Runs the handler; an exception becomes a Tcl error "<command>: <message>". Nothing unwinds into Tcl.
int InvokeCommand(CommandHandler handler, ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

template <CommandHandler Handler>
int CommandTrampoline(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    return InvokeCommand(Handler, data, interp, objc, objv);
}

template <CommandHandler Handler>
void Register(Tcl_Interp* interp, SolverSession& session, const char* name) {
    Tcl_CreateObjCommand(interp, name, &CommandTrampoline<Handler>, &session, nullptr);
}

// Throws unless "model basic -ndm 3 -ndf 6" came first.
void RequireModel(const SolverSession& session);

// Each group registers its commands.
void RegisterModelCommands(Tcl_Interp* interp, SolverSession& session);
void RegisterMeshCommands(Tcl_Interp* interp, SolverSession& session);
void RegisterMaterialCommands(Tcl_Interp* interp, SolverSession& session);
void RegisterElementCommands(Tcl_Interp* interp, SolverSession& session);
void RegisterLoadCommands(Tcl_Interp* interp, SolverSession& session);
void RegisterRecorderCommands(Tcl_Interp* interp, SolverSession& session);
void RegisterAnalysisCommands(Tcl_Interp* interp, SolverSession& session);
void RegisterQueryCommands(Tcl_Interp* interp, SolverSession& session);
void RegisterOutputCommands(Tcl_Interp* interp, SolverSession& session);
// OpenSees commands that are not available: each refuses with its reason.
void RegisterRefusedCommands(Tcl_Interp* interp);

}  // namespace fem
