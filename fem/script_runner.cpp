// One interpreter per run: create, register the solver commands, evaluate, report, delete.
#include "fem/script_runner.h"

#include <tcl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>

#include "fem/solver_session.h"
#include "fem/tcl_command.h"

namespace fem {

namespace {

struct InterpDeleter {
    void operator()(Tcl_Interp* interp) const { Tcl_DeleteInterp(interp); }
};
using InterpPtr = std::unique_ptr<Tcl_Interp, InterpDeleter>;

std::string OptionText(Tcl_Interp* interp, Tcl_Obj* options, const char* key) {
    Tcl_Obj* name = Tcl_NewStringObj(key, -1);
    Tcl_IncrRefCount(name);
    Tcl_Obj* value = nullptr;
    std::string text;
    if (Tcl_DictObjGet(interp, options, name, &value) == TCL_OK && value != nullptr) text = Tcl_GetString(value);
    Tcl_DecrRefCount(name);
    return text;
}

void ReportScriptError(Tcl_Interp* interp, const std::string& script_name, std::ostream& messages) {
    Tcl_Obj* options = Tcl_GetReturnOptions(interp, TCL_ERROR);
    Tcl_IncrRefCount(options);
    const std::string line = OptionText(interp, options, "-errorline");
    const std::string trace = OptionText(interp, options, "-errorinfo");
    Tcl_DecrRefCount(options);
    messages << "Error in " << script_name;
    if (!line.empty()) messages << " at line " << line;
    messages << ": " << Tcl_GetStringResult(interp) << '\n';
    // The trace after its first line shows where the failing command stood.
    const std::size_t first_break = trace.find('\n');
    if (first_break != std::string::npos) messages << trace.substr(first_break + 1) << '\n';
}

int Run(const std::string& script_name, const std::function<int(Tcl_Interp*)>& evaluate, std::ostream& messages,
        const std::function<void(const Model&)>& inspect = {}) {
    InterpPtr interp(Tcl_CreateInterp());
    // The script must run even where Tcl's library scripts are not installed.
    if (Tcl_Init(interp.get()) != TCL_OK) Tcl_ResetResult(interp.get());
    SolverSession session(messages);
    RegisterModelCommands(interp.get(), session);
    RegisterMeshCommands(interp.get(), session);
    RegisterMaterialCommands(interp.get(), session);
    RegisterElementCommands(interp.get(), session);
    RegisterLoadCommands(interp.get(), session);
    RegisterRecorderCommands(interp.get(), session);
    RegisterAnalysisCommands(interp.get(), session);
    RegisterQueryCommands(interp.get(), session);

    const int code = evaluate(interp.get());
    int status = kExitSuccess;
    if (session.exit_code) {
        status = *session.exit_code;
    } else if (code == TCL_ERROR) {
        ReportScriptError(interp.get(), script_name, messages);
        status = kExitScriptError;
    } else if (code != TCL_OK && code != TCL_RETURN) {
        messages << "Error in " << script_name << ": break or continue outside a loop\n";
        status = kExitScriptError;
    }
    if (status == kExitSuccess && session.analysis_failed) {
        messages << "The analysis failed; see the messages above.\n";
        status = kExitAnalysisFailed;
    }
    // Recorders close before the interpreter goes, so every file is complete when the program ends.
    try {
        session.CloseRecorders();
    } catch (const std::exception& error) {
        messages << "Error in " << script_name << ": " << error.what() << '\n';
        if (status == kExitSuccess) status = kExitScriptError;
    }
    if (inspect) inspect(session.model);
    return status;
}

std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The path itself when it exists, else the one file in its directory whose name differs only in case.
std::string ResolveScriptPath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path given(path);
    if (fs::exists(given, error)) return path;
    const fs::path directory = given.has_parent_path() ? given.parent_path() : fs::path(".");
    const std::string wanted = LowerCase(given.filename().string());
    std::string match;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        if (LowerCase(it->path().filename().string()) != wanted) continue;
        if (!match.empty()) return path;  // ambiguous: let the open fail with the name as given
        match = (given.has_parent_path() ? directory / it->path().filename() : it->path().filename()).string();
    }
    return match.empty() ? path : match;
}

}  // namespace

void InitialiseTcl(const char* program) {
    static std::once_flag once;
    std::call_once(once, [program] { Tcl_FindExecutable(program); });
}

int RunScriptFile(const std::string& path, std::ostream& messages) {
    const std::string resolved = ResolveScriptPath(path);
    return Run("\"" + path + "\"",
               [&resolved](Tcl_Interp* interp) { return Tcl_EvalFile(interp, resolved.c_str()); }, messages);
}

int RunScriptText(const std::string& script, std::ostream& messages) { return RunScriptText(script, messages, {}); }

int RunScriptText(const std::string& script, std::ostream& messages, const std::function<void(const Model&)>& inspect) {
    return Run("the script",
               [&script](Tcl_Interp* interp) {
                   return Tcl_EvalEx(interp, script.data(), static_cast<int>(script.size()), TCL_EVAL_GLOBAL);
               },
               messages, inspect);
}

}  // namespace fem
