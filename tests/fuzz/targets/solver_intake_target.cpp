// Fuzz target for the solver program's script intake: the bytes are Tcl commands, run one complete
// command at a time (an error does not stop the rest) in a safe interpreter that holds the solver's
// commands, inside a private scratch directory. Afterwards every recorder file must hold only lines
// the game can read: numbers in the result-token form, one blank apart, each line ended by LF.
#include <fcntl.h>
#include <tcl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "common/game_error.h"
#include "common/result_number.h"
#include "fem/script_runner.h"
#include "fem/solver_session.h"
#include "fem/tcl_command.h"
#include "tests/fuzz/targets/fuzz_check.h"
#include "tests/fuzz/targets/fuzz_targets.h"
#include "tests/support/temp_dir.h"

namespace zorvant::fuzz {

namespace {

// Commands a script may run, so that no input reaches a loop without end or the process's output.
constexpr int kCommandLimit = 20000;
constexpr int kStepLimit = 3;

struct InterpDeleter {
    void operator()(Tcl_Interp* interp) const { Tcl_DeleteInterp(interp); }
};

// Runs in the scratch directory until it goes, then returns to where the process was.
class InDirectory {
public:
    explicit InDirectory(const std::filesystem::path& path) : previous_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (previous_ < 0 || ::chdir(path.c_str()) != 0) Broken("cannot enter the scratch directory");
    }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;
    ~InDirectory() {
        if (::fchdir(previous_) != 0) Broken("cannot return from the scratch directory");
        ::close(previous_);
    }

private:
    int previous_;
};

// A command of the solver wrapped by a guard that refuses what would leave the scratch directory
// or run without end; everything else goes to the solver's own command unchanged.
struct GuardedCommand {
    Tcl_ObjCmdProc* original = nullptr;
    ClientData original_data = nullptr;
    std::function<bool(int objc, Tcl_Obj* const objv[])> allowed;
};

// Recorder files stay in the directory. Two recorders on one file are the solver's to refuse.
bool InScratchDirectory(int objc, Tcl_Obj* const objv[]) {
    for (int i = 1; i < objc; ++i) {
        const std::string_view word = Tcl_GetString(objv[i]);
        if (word.find('/') != std::string_view::npos || word.starts_with('~') || word == "." || word == "..")
            return false;
    }
    return true;
}

bool FewSteps(int objc, Tcl_Obj* const objv[]) {
    int steps = 0;
    return objc != 2 || Tcl_GetIntFromObj(nullptr, objv[1], &steps) != TCL_OK || steps <= kStepLimit;
}

int RunGuarded(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    const auto& guard = *static_cast<const GuardedCommand*>(data);
    if (!guard.allowed(objc, objv)) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("refused by the fuzz guard", -1));
        return TCL_ERROR;
    }
    return guard.original(guard.original_data, interp, objc, objv);
}

void Guard(Tcl_Interp* interp, const char* name, GuardedCommand& guard,
           std::function<bool(int, Tcl_Obj* const[])> allowed) {
    Tcl_CmdInfo info;
    if (Tcl_GetCommandInfo(interp, name, &info) == 0) Broken(std::string("the solver has no command ") + name);
    guard = {info.objProc, info.objClientData, std::move(allowed)};
    Tcl_CreateObjCommand(interp, name, &RunGuarded, &guard, nullptr);
}

// The solver's adapter turns every exception into "<command>: <what>". Its own errors explain the
// argument; a library's exception text (or "internal error" for a non-standard one) in that place
// means a fault leaked out of the model code instead of a checked message.
bool LooksLikeLeakedException(std::string_view result) {
    static constexpr std::string_view kSolverCommands[] = {
        "wipe", "model", "node", "fix", "nDMaterial", "section", "element", "pattern", "load", "sp", "recorder",
        "constraints", "numberer", "system", "test", "algorithm", "integrator", "analysis", "analyze",
        "nodeDisp", "nodeReaction", "reactions", "getTime", "exit"};
    static constexpr std::string_view kLibraryTexts[] = {
        "internal error", "vector::", "basic_string::", "std::", "bad optional access", "bad_optional_access",
        "bad variant access", "stoi", "stol", "stod", "map::at", "_Map_base::at", "bitset::"};
    const std::size_t colon = result.find(": ");
    if (colon == std::string_view::npos) return false;
    const std::string_view command = result.substr(0, colon);
    const std::string_view what = result.substr(colon + 2);
    if (std::find(std::begin(kSolverCommands), std::end(kSolverCommands), command) == std::end(kSolverCommands))
        return false;
    return std::any_of(std::begin(kLibraryTexts), std::end(kLibraryTexts),
                       [what](std::string_view text) { return what.starts_with(text); });
}

void CheckRecorderFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = file.filename().string();
    Check(content.empty() || content.back() == '\n', "recorder file " + name + " does not end with a line break");
    std::size_t begin = 0;
    while (begin < content.size()) {
        const std::size_t end = content.find('\n', begin);
        const std::string line = content.substr(begin, end - begin);
        begin = end + 1;
        if (line.empty() || line.front() == ' ' || line.back() == ' ' || line.find("  ") != std::string::npos) {
            std::string what = "recorder file " + name;
            what += " has a line with a stray blank: \"";
            what += line;
            what += '"';
            Broken(what);
        }
        std::size_t token_begin = 0;
        for (;;) {
            const std::size_t token_end = line.find(' ', token_begin);
            const std::string_view token = std::string_view(line).substr(token_begin, token_end - token_begin);
            try {
                static_cast<void>(ParseResultNumber(token));
            } catch (const GameError& e) {
                Broken("recorder file " + name + " holds a number the game cannot read: " + e.what());
            }
            if (token_end == std::string::npos) break;
            token_begin = token_end + 1;
        }
    }
}

}  // namespace

void FuzzSolverIntake(const std::uint8_t* data, std::size_t size) {
    // The directory the solver's files land in while one input runs; emptied after each input.
    static const test_support::TempDir scratch("zorvant-fuzz-fem");
    fem::InitialiseTcl("opensees.exe");
    const std::string script(reinterpret_cast<const char*>(data), size);
    {
        const InDirectory in_scratch(scratch.path());
        std::ostringstream messages;
        const std::unique_ptr<Tcl_Interp, InterpDeleter> interp(Tcl_CreateInterp());
        if (Tcl_MakeSafe(interp.get()) != TCL_OK) Broken("cannot make the interpreter safe");
        Tcl_HideCommand(interp.get(), "puts", "puts");
        Tcl_LimitSetCommands(interp.get(), kCommandLimit);
        Tcl_LimitTypeSet(interp.get(), TCL_LIMIT_COMMANDS);

        fem::SolverSession session(messages);
        fem::RegisterModelCommands(interp.get(), session);
        fem::RegisterMaterialCommands(interp.get(), session);
        fem::RegisterElementCommands(interp.get(), session);
        fem::RegisterLoadCommands(interp.get(), session);
        fem::RegisterRecorderCommands(interp.get(), session);
        fem::RegisterAnalysisCommands(interp.get(), session);
        fem::RegisterQueryCommands(interp.get(), session);
        GuardedCommand recorder_guard;
        GuardedCommand analyze_guard;
        Guard(interp.get(), "recorder", recorder_guard, &InScratchDirectory);
        Guard(interp.get(), "analyze", analyze_guard, &FewSteps);

        // One complete command at a time, as far as Tcl's own grouping says it is complete.
        std::size_t begin = 0;
        std::string command;
        while (begin < script.size() && !Tcl_LimitExceeded(interp.get())) {
            const std::size_t end = script.find('\n', begin);
            command.append(script, begin, end == std::string::npos ? std::string::npos : end - begin + 1);
            begin = end == std::string::npos ? script.size() : end + 1;
            if (begin < script.size() && Tcl_CommandComplete(command.c_str()) == 0) continue;
            const int code = Tcl_EvalEx(interp.get(), command.data(), static_cast<int>(command.size()), 0);
            if (code == TCL_ERROR) {
                const std::string_view result = Tcl_GetStringResult(interp.get());
                Check(!LooksLikeLeakedException(result), "a solver command leaked an exception: " + std::string(result));
            }
            Tcl_ResetResult(interp.get());
            command.clear();
        }
        // Closing the recorders completes their files, as at the end of a run.
        session.recorders.clear();
    }
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
        if (entry.is_regular_file()) CheckRecorderFile(entry.path());
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

}  // namespace zorvant::fuzz
