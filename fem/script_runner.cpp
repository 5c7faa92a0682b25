// One interpreter per run: create, register the solver commands, evaluate, report, delete.
#include "fem/script_runner.h"

#include <tcl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>
#include <utility>

#include "fem/direct_script.h"
#include "fem/fem_error.h"
#include "fem/solver_session.h"
#include "fem/tcl_command.h"

namespace fem {

namespace {

// Far beyond any model's script, and within what Tcl can take as one text (2^31 bytes).
constexpr std::size_t kLargestScript = std::size_t{256} << 20;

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

// The names "info commands" lists in the interpreter, sorted.
std::vector<std::string> CommandNames(Tcl_Interp* interp) {
    std::vector<std::string> names;
    if (Tcl_Eval(interp, "lsort [info commands]") != TCL_OK) return names;
    Tcl_Obj* list = Tcl_GetObjResult(interp);
    int count = 0;
    Tcl_Obj** items = nullptr;
    if (Tcl_ListObjGetElements(interp, list, &count, &items) != TCL_OK) return names;
    for (int i = 0; i < count; ++i) names.emplace_back(Tcl_GetString(items[i]));
    return names;
}

using Evaluation = std::function<int(Tcl_Interp*, SolverSession&)>;

// Tcl's standard channels hold what puts wrote without a line end until they are flushed, which
// tclsh does at its exit; deleting an interpreter does not.
void FlushTclOutput() {
    for (const int type : {TCL_STDOUT, TCL_STDERR}) {
        if (Tcl_Channel channel = Tcl_GetStdChannel(type); channel != nullptr) Tcl_Flush(channel);
    }
}

// The interpreter and the model of a run whose process ends next, left as they are: taking them apart
// piece by piece would cost more than the rest of the ending, and the system takes the memory back
// at once. Reachable from a static to the end, so that a leak checker does not count them as lost.
void LeaveToTheExit(InterpPtr interp, std::unique_ptr<SolverSession> session) {
    struct Left {
        InterpPtr interp;
        std::unique_ptr<SolverSession> session;
    };
    static std::vector<Left>* const left = new std::vector<Left>;  // never destroyed, on purpose
    left->push_back(Left{std::move(interp), std::move(session)});
}

int Run(const std::string& script_name, const Evaluation& evaluate, std::ostream& messages,
        const std::function<void(const Model&)>& inspect = {}, RunEnding ending = RunEnding::TakeApart) {
    InterpPtr interp(Tcl_CreateInterp());
    auto owned_session = std::make_unique<SolverSession>(messages);
    SolverSession& session = *owned_session;
    RegisterSolverCommands(interp.get(), session);
    RegisterRefusedCommands(interp.get());

    const int code = evaluate(interp.get(), session);
    std::ostream& report = session.messages;
    int status = kExitSuccess;
    if (session.exit_code) {
        status = *session.exit_code;
    } else if (code == TCL_ERROR) {
        ReportScriptError(interp.get(), script_name, report);
        status = kExitScriptError;
    } else if (code != TCL_OK && code != TCL_RETURN) {
        report << "Error in " << script_name << ": break or continue outside a loop\n";
        status = kExitScriptError;
    }
    if (status == kExitSuccess && session.analysis_failed) {
        report << "The analysis failed; see the messages above.\n";
        status = kExitAnalysisFailed;
    }
    // Recorders close before the interpreter goes, so every file is complete when the program ends.
    try {
        session.CloseRecorders();
    } catch (const std::exception& error) {
        report << "Error in " << script_name << ": " << error.what() << '\n';
        if (status == kExitSuccess) status = kExitScriptError;
    }
    // Only Tcl's own commands write to its channels, and Tcl runs none before its library is read.
    if (session.tcl_library_read) FlushTclOutput();
    if (inspect) inspect(session.model);
    // When Tcl ran none of the script, no channel, trace or exit handler of the script's own waits
    // for the interpreter's deletion: every file is complete already.
    if (ending == RunEnding::LeaveToTheExit && !session.tcl_library_read) {
        LeaveToTheExit(std::move(interp), std::move(owned_session));
    }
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

// The file's bytes. The path is handed to the system as it is: Tcl would convert it from its own
// encoding first, which loses any name that is not valid UTF-8.
std::string ReadScriptBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FemError("couldn't read file \"" + path + "\": " + std::strerror(errno));
    std::string bytes;
    // The whole file in one block when its size is known, instead of a string grown by doubling.
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_size > 0 && static_cast<std::size_t>(status.st_size) <= kLargestScript) {
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    }
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            const int error = errno;
            ::close(fd);
            throw FemError("couldn't read file \"" + path + "\": " + std::strerror(error));
        }
        if (count == 0) break;
        if (bytes.size() + static_cast<std::size_t>(count) > kLargestScript) {
            ::close(fd);
            throw FemError("the script file \"" + path + "\" is larger than " + std::to_string(kLargestScript >> 20) + " MiB");
        }
        bytes.append(buffer.data(), static_cast<std::size_t>(count));
    }
    ::close(fd);
    return bytes;
}

// The plain solver commands that open the script run directly; Tcl evaluates the rest as one object,
// as source does: compiled once, its repeated literal words shared. The rest stands behind as many
// line ends as came before it, so that Tcl numbers its lines (errors, info frame) as in the whole script.
int EvaluateText(Tcl_Interp* interp, SolverSession& session, const std::string& script) {
    const DirectRun run = RunDirectCommands(interp, session, script);
    if (run.code != TCL_OK || run.stopped_at == script.size()) return run.code;
    ReadTclLibrary(interp, session);
    Tcl_Obj* text = nullptr;
    if (run.stopped_at == 0) {
        text = Tcl_NewStringObj(script.data(), static_cast<int>(script.size()));
    } else {
        const auto before = script.begin() + static_cast<std::ptrdiff_t>(run.stopped_at);
        const auto lines_before = static_cast<std::size_t>(std::count(script.begin(), before, '\n'));
        std::string rest(lines_before, '\n');
        rest.append(script, run.stopped_at);
        text = Tcl_NewStringObj(rest.data(), static_cast<int>(rest.size()));
    }
    Tcl_IncrRefCount(text);
    const int code = Tcl_EvalObjEx(interp, text, TCL_EVAL_GLOBAL);
    Tcl_DecrRefCount(text);
    return code;
}

// Text that every system encoding Tcl may be given reads as itself: ASCII without NUL (which Tcl
// would turn into two bytes).
bool IsAsciiForTcl(const std::string& text) {
    const char* encoding = Tcl_GetEncodingName(nullptr);
    const bool ascii_compatible = std::strcmp(encoding, "utf-8") == 0 || std::strcmp(encoding, "iso8859-1") == 0 ||
                                  std::strcmp(encoding, "ascii") == 0 || std::strncmp(encoding, "cp125", 5) == 0 ||
                                  std::strncmp(encoding, "iso8859-", 8) == 0;
    return ascii_compatible && std::all_of(text.begin(), text.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte >= 0x01 && byte <= 0x7f;
           });
}

// As Tcl's source does: the text in the system encoding up to a ^Z, "info script" naming the file,
// and the file and line added to the error trace.
int EvaluateScriptBytes(Tcl_Interp* interp, SolverSession& session, const std::string& path, std::string bytes) {
    const auto to_utf = [](std::string text) {
        if (IsAsciiForTcl(text)) return text;
        Tcl_DString converted;
        Tcl_ExternalToUtfDString(nullptr, text.data(), static_cast<int>(text.size()), &converted);
        std::string utf(Tcl_DStringValue(&converted), static_cast<std::size_t>(Tcl_DStringLength(&converted)));
        Tcl_DStringFree(&converted);
        return utf;
    };
    const std::size_t end_of_file = bytes.find('\x1a');
    if (end_of_file != std::string::npos) bytes.resize(end_of_file);
    const std::string script = to_utf(std::move(bytes));
    const std::string name = to_utf(path);
    std::array<Tcl_Obj*, 3> info{Tcl_NewStringObj("info", -1), Tcl_NewStringObj("script", -1),
                                 Tcl_NewStringObj(name.data(), static_cast<int>(name.size()))};
    for (Tcl_Obj* word : info) Tcl_IncrRefCount(word);
    Tcl_EvalObjv(interp, static_cast<int>(info.size()), info.data(), TCL_EVAL_GLOBAL);
    for (Tcl_Obj* word : info) Tcl_DecrRefCount(word);
    Tcl_ResetResult(interp);
    const int code = EvaluateText(interp, session, script);
    if (code == TCL_ERROR) {
        Tcl_AppendObjToErrorInfo(interp, Tcl_ObjPrintf("\n    (file \"%s\" line %d)", name.c_str(), Tcl_GetErrorLine(interp)));
    }
    return code;
}

}  // namespace

std::vector<std::string> SolverCommandNames() {
    const InterpPtr interp(Tcl_CreateInterp());
    // Some solver commands (load, exit) replace Tcl's own: a name counts when its procedure changed.
    const auto procedure = [&interp](const std::string& name) {
        Tcl_CmdInfo info{};
        return Tcl_GetCommandInfo(interp.get(), name.c_str(), &info) != 0 ? info.objProc : nullptr;
    };
    std::map<std::string, Tcl_ObjCmdProc*> tcl_own;
    for (const std::string& name : CommandNames(interp.get())) tcl_own[name] = procedure(name);
    std::ostringstream no_messages;
    SolverSession session(no_messages);
    RegisterSolverCommands(interp.get(), session);
    std::vector<std::string> solver;
    for (const std::string& name : CommandNames(interp.get())) {
        const auto own = tcl_own.find(name);
        if (own == tcl_own.end() || own->second != procedure(name)) solver.push_back(name);
    }
    return solver;
}

void InitialiseTcl(const char* program) {
    static std::once_flag once;
    std::call_once(once, [program] { Tcl_FindExecutable(program); });
}

int RunScriptFile(const std::string& path, std::ostream& messages) { return RunScriptFile(path, {}, messages); }

int RunScriptFile(const std::string& path, const std::vector<std::string>& arguments, std::ostream& messages, RunEnding ending) {
    const std::string resolved = ResolveScriptPath(path);
    std::string bytes;
    try {
        bytes = ReadScriptBytes(resolved);
    } catch (const FemError& error) {
        messages << "Error in \"" << path << "\": " << error.what() << '\n';
        return kExitScriptError;
    }
    return Run("\"" + path + "\"",
               [&](Tcl_Interp* interp, SolverSession& session) {
                   Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
                   for (const std::string& argument : arguments) {
                       Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(argument.data(), static_cast<int>(argument.size())));
                   }
                   Tcl_SetVar2Ex(interp, "argv0", nullptr, Tcl_NewStringObj(path.data(), static_cast<int>(path.size())), TCL_GLOBAL_ONLY);
                   Tcl_SetVar2Ex(interp, "argv", nullptr, list, TCL_GLOBAL_ONLY);
                   Tcl_SetVar2Ex(interp, "argc", nullptr, Tcl_NewIntObj(static_cast<int>(arguments.size())), TCL_GLOBAL_ONLY);
                   return EvaluateScriptBytes(interp, session, resolved, std::move(bytes));
               },
               messages, {}, ending);
}

int RunScriptText(const std::string& script, std::ostream& messages) { return RunScriptText(script, messages, {}); }

int RunScriptText(const std::string& script, std::ostream& messages, const std::function<void(const Model&)>& inspect) {
    if (script.size() > kLargestScript) {
        messages << "Error in the script: it is larger than " << (kLargestScript >> 20) << " MiB\n";
        return kExitScriptError;
    }
    return Run("the script",
               [&script](Tcl_Interp* interp, SolverSession& session) { return EvaluateText(interp, session, script); },
               messages, inspect);
}

}  // namespace fem
