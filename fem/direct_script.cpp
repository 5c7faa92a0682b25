// A game's script is thousands of lines like "node 12 1.6E+001 0 6.4E+002": Tcl would parse and compile
// each of them once only to call the command once; here the line's words go to the command directly.
#include "fem/direct_script.h"

#include <cstring>
#include <vector>

#include "fem/tcl_command.h"

namespace fem {

namespace {

// The characters Tcl separates words by within a command.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Characters Tcl gives no meaning in a word.
bool IsPlain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '+' ||
           c == '-' || c == '_' || c == '/';
}

// The session's direct commands whose names Tcl still gives to them.
std::vector<DirectCommand> CommandsInForce(Tcl_Interp* interp, const SolverSession& session) {
    std::vector<DirectCommand> commands;
    for (const DirectCommand& command : session.direct_commands) {
        Tcl_CmdInfo info{};
        if (Tcl_GetCommandInfo(interp, command.name, &info) == 0) continue;
        if (info.isNativeObjectProc == 0 || info.objProc != command.procedure || info.objClientData != &session) continue;
        commands.push_back(command);
    }
    return commands;
}

const DirectCommand* Find(const std::vector<DirectCommand>& commands, std::string_view name) {
    for (const DirectCommand& command : commands) {
        if (name.size() == std::strlen(command.name) && name == command.name) return &command;
    }
    return nullptr;
}

enum class LineKind { Command, Empty, Other };

// Splits the line into its words; Other when Tcl could read more into it than plain words.
LineKind Words(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i < line.size() && line[i] == '#') return line.find('\\', i) == std::string_view::npos ? LineKind::Empty : LineKind::Other;
    while (i < line.size()) {
        const std::size_t start = i;
        while (i < line.size() && IsPlain(line[i])) ++i;
        if (i == start) return LineKind::Other;
        words.push_back(line.substr(start, i - start));
        while (i < line.size() && IsBlank(line[i])) ++i;
    }
    return words.empty() ? LineKind::Empty : LineKind::Command;
}

}  // namespace

DirectRun RunDirectCommands(Tcl_Interp* interp, SolverSession& session, std::string_view script) {
    const std::vector<DirectCommand> commands = CommandsInForce(interp, session);
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        const std::string_view line = script.substr(start, end - start);
        const LineKind kind = Words(line, words);
        if (kind == LineKind::Other) return {start, TCL_OK};
        if (kind == LineKind::Command) {
            const DirectCommand* command = Find(commands, words.front());
            if (command == nullptr) return {start, TCL_OK};
            // As Tcl does before every command.
            Tcl_ResetResult(interp);
            const CommandArgs args(interp, words);
            const int code = RunCommand(command->handler, session, args);
            if (code != TCL_OK) {
                // The command as Tcl quotes it: from its first word to the line's end, blanks included.
                const char* first = words.front().data();
                if (code == TCL_ERROR) Tcl_LogCommandInfo(interp, script.data(), first, static_cast<int>(line.data() + line.size() - first));
                return {start, code};
            }
        }
        start = end + 1;
    }
    return {script.size(), TCL_OK};
}

}  // namespace fem
