// A game's script is thousands of lines like "node 12 1.6E+001 0 6.4E+002": Tcl would parse and compile
// each of them once only to call the command once; here the line's words go to the command directly.
#include "fem/direct_script.h"

#include <array>
#include <optional>
#include <vector>

namespace fem {

namespace {

enum CharacterClass : unsigned char { kOther, kBlank, kPlain };

constexpr std::array<CharacterClass, 256> Classes() {
    std::array<CharacterClass, 256> classes{};
    // The characters Tcl separates words by within a command.
    for (const char c : std::string_view(" \t\r\v\f")) classes[static_cast<unsigned char>(c)] = kBlank;
    // Characters Tcl gives no meaning in a word.
    for (const char c : std::string_view("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.+-_/")) {
        classes[static_cast<unsigned char>(c)] = kPlain;
    }
    return classes;
}

constexpr std::array<CharacterClass, 256> kClasses = Classes();

bool IsBlank(char c) { return kClasses[static_cast<unsigned char>(c)] == kBlank; }
bool IsPlain(char c) { return kClasses[static_cast<unsigned char>(c)] == kPlain; }

// The session's direct commands whose names Tcl still gives to them.
std::vector<DirectCommand> CommandsInForce(Tcl_Interp* interp, const SolverSession& session) {
    std::vector<DirectCommand> commands;
    for (const DirectCommand& command : session.direct_commands) {
        Tcl_CmdInfo info{};
        if (Tcl_GetCommandInfo(interp, command.name.data(), &info) == 0) continue;
        if (info.isNativeObjectProc == 0 || info.objProc != command.procedure || info.objClientData != &session) continue;
        commands.push_back(command);
    }
    return commands;
}

const DirectCommand* Find(const std::vector<DirectCommand>& commands, std::string_view name) {
    for (const DirectCommand& command : commands) {
        if (name == command.name) return &command;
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

std::string_view LineAt(std::string_view text, std::size_t start) {
    const std::size_t end = text.find('\n', start);
    return text.substr(start, (end == std::string_view::npos ? text.size() : end) - start);
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Whether every line of the text is blank, a comment without a backslash or a plain call of a
// command in force.
bool AllDirect(std::string_view text, const std::vector<DirectCommand>& commands) {
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start <= text.size();) {
        const std::string_view line = LineAt(text, start);
        const LineKind kind = Words(line, words);
        if (kind == LineKind::Other || (kind == LineKind::Command && Find(commands, words.front()) == nullptr)) return false;
        start += line.size() + 1;
    }
    return true;
}

// A command whose last word is a braced body over the next lines, as in "pattern Plain 1 Linear {",
// lines of plain commands, and a line "}". The body (the text between the braces, which Tcl passes
// as it is) takes the place of the "{"; its end is where the closing line ends. Nothing when the
// lines are not of that form or the body holds anything but plain commands in force.
struct Block {
    std::string_view body;
    std::size_t end = 0;
};

std::optional<Block> BracedBlock(std::string_view script, std::size_t start, std::string_view line,
                                 const std::vector<DirectCommand>& commands) {
    const std::string_view opening = TrimBlanks(line);
    if (opening.size() < 3 || opening.back() != '{' || !IsBlank(opening[opening.size() - 2])) return std::nullopt;
    const std::size_t body_start = static_cast<std::size_t>(opening.data() - script.data()) + opening.size();
    for (std::size_t next = start + line.size() + 1; next < script.size();) {
        const std::string_view body_line = LineAt(script, next);
        const std::string_view trimmed = TrimBlanks(body_line);
        if (trimmed == "}") {
            const std::string_view body = script.substr(body_start, static_cast<std::size_t>(trimmed.data() - script.data()) - body_start);
            if (!AllDirect(body, commands)) return std::nullopt;
            return Block{body, next + body_line.size()};
        }
        if (body_line.find_first_of("{}\\") != std::string_view::npos) return std::nullopt;
        next += body_line.size() + 1;
    }
    return std::nullopt;
}

// Runs the text's lines from its start as RunDirectCommands describes; with blocks, a command
// with a braced body of plain commands is run too.
DirectRun RunLines(Tcl_Interp* interp, SolverSession& session, const std::vector<DirectCommand>& commands,
                   std::string_view text, bool blocks) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::string_view line = LineAt(text, start);
        std::size_t end = start + line.size();
        LineKind kind = Words(line, words);
        if (kind == LineKind::Other && blocks) {
            const std::string_view opening = TrimBlanks(line);
            if (opening.size() >= 3 && Words(opening.substr(0, opening.size() - 1), words) == LineKind::Command) {
                if (const std::optional<Block> block = BracedBlock(text, start, line, commands)) {
                    words.push_back(block->body);
                    end = block->end;
                    kind = LineKind::Command;
                }
            }
        }
        if (kind == LineKind::Other) return {start, TCL_OK};
        if (kind == LineKind::Command) {
            const DirectCommand* command = Find(commands, words.front());
            if (command == nullptr) return {start, TCL_OK};
            // As Tcl does before every command.
            Tcl_ResetResult(interp);
            const CommandArgs args(interp, words);
            const int code = RunCommand(command->handler, session, args);
            if (code != TCL_OK) {
                // The command as Tcl quotes it: from its first word to its last line's end, blanks included.
                const char* first = words.front().data();
                if (code == TCL_ERROR) Tcl_LogCommandInfo(interp, text.data(), first, static_cast<int>(text.data() + end - first));
                return {start, code};
            }
        }
        start = end + 1;
    }
    return {text.size(), TCL_OK};
}

}  // namespace

DirectRun RunDirectCommands(Tcl_Interp* interp, SolverSession& session, std::string_view script) {
    return RunLines(interp, session, CommandsInForce(interp, session), script, true);
}

int EvaluateBody(SolverSession& session, const CommandArgs& args, std::size_t index) {
    Tcl_Interp* interp = args.Interp();
    if (args.Direct()) {
        const std::vector<DirectCommand> commands = CommandsInForce(interp, session);
        const std::string_view body = args.Word(index);
        if (AllDirect(body, commands)) return RunLines(interp, session, commands, body, false).code;
    }
    ReadTclLibrary(interp, session);
    return Tcl_EvalObjEx(interp, args.Object(index), 0);
}

void ReadTclLibrary(Tcl_Interp* interp, SolverSession& session) {
    if (session.tcl_library_read) return;
    session.tcl_library_read = true;
    // The script must run even where Tcl's library scripts are not installed.
    if (Tcl_Init(interp) != TCL_OK) Tcl_ResetResult(interp);
}

}  // namespace fem
