// The bridge from Tcl's C callbacks to solver commands: argument access and error conversion.
#pragma once

#include <tcl.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fem/direct_command.h"
#include "fem/solver_session.h"

namespace fem {

// The words of one command call; index 0 is the command's name. Every accessor throws
// FemError naming the argument and what was expected. The words are Tcl's objects, or the plain
// words of a line run without Tcl's parser (objects are then made only when a command asks for one).
class CommandArgs {
public:
    CommandArgs(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) : interp_(interp), objc_(objc), objv_(objv) {}
    CommandArgs(Tcl_Interp* interp, std::span<const std::string_view> words)
        : interp_(interp), objc_(static_cast<int>(words.size())), words_(words) {}
    CommandArgs(const CommandArgs&) = delete;
    CommandArgs& operator=(const CommandArgs&) = delete;
    ~CommandArgs();

    std::size_t Size() const { return static_cast<std::size_t>(objc_); }
    std::string_view Word(std::size_t index) const;
    Tcl_Obj* Object(std::size_t index) const;
    Tcl_Interp* Interp() const { return interp_; }
    // Whether the words are a plain line's, the command called without Tcl (see direct_script.h).
    bool Direct() const { return objv_ == nullptr; }

    int Integer(std::size_t index, std::string_view what) const;
    double Number(std::size_t index, std::string_view what) const;  // finite only
    // Whether the argument exists and Integer would take it.
    bool IsInteger(std::size_t index) const;
    // Throws "wrong number of arguments" with the usage unless min <= Size() - 1 <= max.
    void ExpectArguments(std::size_t min, std::size_t max, std::string_view usage) const;
    // Throws unless the argument exists.
    void Require(std::size_t index, std::string_view what) const;

    void SetResult(int value) const { Tcl_SetObjResult(interp_, Tcl_NewIntObj(value)); }
    void SetResult(double value) const { Tcl_SetObjResult(interp_, Tcl_NewDoubleObj(value)); }

private:
    // The integer Tcl reads in the word (a plain decimal one without Tcl), or nothing.
    std::optional<int> IntegerValue(std::size_t index) const;

    Tcl_Interp* interp_;
    int objc_;
    Tcl_Obj* const* objv_ = nullptr;
    std::span<const std::string_view> words_;
    mutable std::vector<Tcl_Obj*> made_;  // objects made for plain words, one slot a word
};

// Runs the handler; an exception becomes a Tcl error "<command>: <message>". Nothing unwinds into Tcl.
int RunCommand(CommandHandler handler, SolverSession& session, const CommandArgs& args);
// The same for a call from Tcl.
int InvokeCommand(CommandHandler handler, ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

template <CommandHandler Handler>
int CommandTrampoline(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    return InvokeCommand(Handler, data, interp, objc, objv);
}

template <CommandHandler Handler>
void Register(Tcl_Interp* interp, SolverSession& session, const char* name) {
    Tcl_CreateObjCommand(interp, name, &CommandTrampoline<Handler>, &session, nullptr);
}

// The same for a command that runs no script and touches no Tcl state but its result: a plain line
// of the script may then call it directly (see direct_script.h).
template <CommandHandler Handler>
void RegisterDirect(Tcl_Interp* interp, SolverSession& session, const char* name) {
    Register<Handler>(interp, session, name);
    session.direct_commands.push_back({name, Handler, &CommandTrampoline<Handler>});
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
// Every group above.
void RegisterSolverCommands(Tcl_Interp* interp, SolverSession& session);
// OpenSees commands that are not available: each refuses with its reason.
void RegisterRefusedCommands(Tcl_Interp* interp);

}  // namespace fem
