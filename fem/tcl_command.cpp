// Argument checks shared by every command, and the one place exceptions turn into Tcl errors.
#include "fem/tcl_command.h"

#include <cmath>
#include <exception>

#include "fem/decimal_words.h"
#include "fem/fem_error.h"

namespace fem {

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string ArgumentName(std::size_t index, std::string_view what) {
    return "argument " + std::to_string(index) + " (" + std::string(what) + ")";
}

}  // namespace

// Drops the one reference Object took for each slot it filled; slots no command asked for are
// still null. For a call from Tcl made_ stays empty, so objects in objv_ are never released here.
CommandArgs::~CommandArgs() {
    for (Tcl_Obj* object : made_) {
        if (object != nullptr) Tcl_DecrRefCount(object);
    }
}

// The view points into the caller's words or into the Tcl object's string, so it must not outlive
// the call.
std::string_view CommandArgs::Word(std::size_t index) const {
    if (objv_ == nullptr) {
        if (index >= Size()) throw FemError("argument " + std::to_string(index) + " is missing");
        return words_[index];
    }
    int length = 0;
    const char* text = Tcl_GetStringFromObj(Object(index), &length);
    return {text, static_cast<std::size_t>(length)};
}

Tcl_Obj* CommandArgs::Object(std::size_t index) const {
    if (index >= Size()) throw FemError("argument " + std::to_string(index) + " is missing");
    if (objv_ != nullptr) return objv_[index];
    // The first request gives every word a null slot; later calls find the size unchanged, so
    // objects already made are kept and the same one is returned for the same index.
    made_.resize(Size(), nullptr);
    if (made_[index] == nullptr) {
        made_[index] = Tcl_NewStringObj(words_[index].data(), static_cast<int>(words_[index].size()));
        // A new Tcl object starts with a count of zero, so without this reference a Tcl call that
        // takes and drops its own would free it while made_ still points to it.
        Tcl_IncrRefCount(made_[index]);
    }
    return made_[index];
}

void CommandArgs::Require(std::size_t index, std::string_view what) const {
    if (index >= Size()) throw FemError(ArgumentName(index, what) + " is missing");
}

// The plain-word path indexes words_ without a range check, so callers test the index first:
// Integer through Require, IsInteger through Size.
std::optional<int> CommandArgs::IntegerValue(std::size_t index) const {
    if (objv_ == nullptr) {
        // A word the decimal reader declines still goes to Tcl's parser below, which also takes
        // forms such as 0x10.
        if (const std::optional<int> value = DecimalInteger(words_[index])) return value;
    }
    int value = 0;
    // With a null interpreter Tcl leaves no error message behind, so IsInteger can probe a word
    // without disturbing the result.
    if (Tcl_GetIntFromObj(nullptr, Object(index), &value) != TCL_OK) return std::nullopt;
    return value;
}

bool CommandArgs::IsInteger(std::size_t index) const { return index < Size() && IntegerValue(index).has_value(); }

int CommandArgs::Integer(std::size_t index, std::string_view what) const {
    Require(index, what);
    const std::optional<int> value = IntegerValue(index);
    if (!value) throw FemError(ArgumentName(index, what) + ": expected an integer but got " + Quoted(Word(index)));
    return *value;
}

double CommandArgs::Number(std::size_t index, std::string_view what) const {
    Require(index, what);
    if (objv_ == nullptr) {
        if (const std::optional<double> value = DecimalNumber(words_[index])) return *value;
    }
    double value = 0.0;
    // Tcl reads Inf as a valid double, so the conversion succeeding is not enough to promise a
    // finite value.
    if (Tcl_GetDoubleFromObj(nullptr, Object(index), &value) != TCL_OK || !std::isfinite(value)) {
        throw FemError(ArgumentName(index, what) + ": expected a number but got " + Quoted(Word(index)));
    }
    return value;
}

void CommandArgs::ExpectArguments(std::size_t min, std::size_t max, std::string_view usage) const {
    // Size counts the command's name, so "nodeEigenvector 5 1" has size 3 and gives 2 arguments.
    // The subtraction is unsigned and relies on word 0 being present.
    const std::size_t given = Size() - 1;
    if (given < min || given > max) {
        throw FemError("wrong number of arguments (" + std::to_string(given) + "), expected: " + std::string(usage));
    }
}

int RunCommand(CommandHandler handler, SolverSession& session, const CommandArgs& args) {
    Tcl_Interp* interp = args.Interp();
    try {
        return handler(session, args);
    } catch (const std::exception& error) {
        // Word 0 leads the message, as in "eigen: argument 1 (number of modes) is missing".
        const std::string message = std::string(args.Word(0)) + ": " + error.what();
        Tcl_SetObjResult(interp, Tcl_NewStringObj(message.data(), static_cast<int>(message.size())));
        return TCL_ERROR;
    } catch (...) {
        // Something thrown that is not a std::exception carries no text to report, but it must
        // still stop here.
        const std::string message = std::string(args.Word(0)) + ": internal error";
        Tcl_SetObjResult(interp, Tcl_NewStringObj(message.data(), static_cast<int>(message.size())));
        return TCL_ERROR;
    }
}

int InvokeCommand(CommandHandler handler, ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    // The session pointer is the client data Register gave Tcl, so the session must outlive the
    // registered commands.
    const CommandArgs args(interp, objc, objv);
    return RunCommand(handler, *static_cast<SolverSession*>(data), args);
}

void RegisterSolverCommands(Tcl_Interp* interp, SolverSession& session) {
    RegisterModelCommands(interp, session);
    RegisterMeshCommands(interp, session);
    RegisterMaterialCommands(interp, session);
    RegisterElementCommands(interp, session);
    RegisterLoadCommands(interp, session);
    RegisterRecorderCommands(interp, session);
    RegisterAnalysisCommands(interp, session);
    RegisterQueryCommands(interp, session);
    RegisterOutputCommands(interp, session);
}

void RequireModel(const SolverSession& session) {
    if (!session.model_defined) throw FemError("no model defined yet: the script must start with model basic -ndm 3 -ndf 6");
}

}  // namespace fem
