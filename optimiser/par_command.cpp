// Argument handling and output of zorvant-par; the search itself is in par_search.
#include "optimiser/par_command.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/game_error.h"
#include "common/os_error_text.h"
#include "grid/levels.h"
#include "optimiser/board_file.h"
#include "optimiser/game_check.h"
#include "optimiser/par_search.h"
#include "optimiser/progress_line.h"
#include "optimiser/structure_model.h"
#include "solver/analysis_values.h"

namespace zorvant::par {

namespace {

// The limits in this text are typed out: 1000000, 64 and the levels 1 to 5 repeat kMostSeconds,
// kMostJobs and kLevelCount, so a change to one of those needs the same change here.
constexpr const char* kUsage =
    "usage: zorvant-par LEVEL [--seconds S] [--jobs N] [--seed K] [--from FILE] [--out FILE]\n"
    "       zorvant-par --check FILE LEVEL\n"
    "       zorvant-par --help | --version\n"
    "Searches level LEVEL (1 to 5) for the winning structure with the fewest blocks, or judges the\n"
    "board file FILE as the game would. Board files: 40 rows of 50 cells, top row first ('#' block,\n"
    "'.' empty, 'S' support, 'L' load), then lines such as \"blocks N\", \"maxdisp D\", \"score S\".\n"
    "  --seconds S  search for S seconds (default 60, at most 1000000)\n"
    "  --jobs N     N parallel restarts (default 1, at most 64)\n"
    "  --seed K     seed of the restarts (default 1)\n"
    "  --from FILE  search from the structure of board file FILE\n"
    "  --out FILE   also write the result to FILE\n"
    "Ctrl-C ends the search with the best structure so far.\n"
    "Exit status: 0 a win, 1 game over, 2 bad input, 3 the analysis fails as in the game, the search\n"
    "finds no winning structure, the --out file cannot be written, or the search's own figures\n"
    "disagree with the game's. The manual: zorvant-par(6).\n";

// Bounds of the options: a search of more than eleven days is a typing slip, and every job holds a
// model and a factorisation of its own (some 20 MB).
constexpr double kMostSeconds = 1e6;
constexpr int kMostJobs = 64;

// Thrown for mistakes on the command line; RunParCommand answers it with the message, the usage
// text and kExitBadInput. As it derives from std::runtime_error, its handler has to stand before
// the one for std::exception.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// std::from_chars skips no blanks and takes no plus sign, and the test of `end` demands that the
// whole text was used: "3" gives 3, while "3x", " 3", "+3" and "" are refused.
int ParseLevel(const std::string& text) {
    int level = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    if (error != std::errc() || end != text.data() + text.size() || level < 1 || level > kLevelCount) {
        throw UsageError("unknown level '" + text + "': the levels are 1 to 5");
    }
    return level;
}

double ParseSeconds(const std::string& text) {
    double seconds = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Tested before the general check so that a well-formed but too large number, such as 2000000,
    // is told the limit. "inf" is not finite, so it falls through to the message below.
    if (error == std::errc() && end == text.data() + text.size() && std::isfinite(seconds) && seconds > kMostSeconds) {
        throw UsageError("--seconds needs at most " + std::to_string(static_cast<long>(kMostSeconds)) + " seconds, not '" +
                         text + "'");
    }
    // "nan" parses without an error and compares false with 0.0, so only the std::isfinite test
    // keeps it out.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) || seconds <= 0.0) {
        throw UsageError("--seconds needs a positive number of seconds, not '" + text + "'");
    }
    return seconds;
}

// Refuses an output file that cannot be written before the search spends its time.
std::string ParseOutPath(const std::string& path) {
    if (path.empty()) throw UsageError("--out needs a file name");
    // With an error code passed in, the filesystem queries return false on failure instead of
    // throwing; the access call below then decides.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) throw UsageError("--out names a folder, not a file: '" + path + "'");
    // A bare name such as "best.txt" has an empty parent path, for which "." stands in.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const std::string folder_text = folder.empty() ? std::string(".") : folder.string();
    const bool exists = std::filesystem::exists(path, ignored);
    // An existing file must itself be writable; for a new one the folder must be. Nothing is
    // created or truncated here, so an earlier result stays in place until the search has a new
    // one to write.
    if (access(exists ? path.c_str() : folder_text.c_str(), W_OK) != 0) {
        throw UsageError("--out cannot write '" + path + "': " + OsErrorText(errno));
    }
    return path;
}

// Both bounds are inclusive: with 1 and 64, "64" passes and "65" does not. A number too large for
// Integer comes back as an error rather than wrapped, and for an unsigned type a minus sign is not
// accepted, so a seed of "-1" is refused.
template <typename Integer>
Integer ParseCount(const std::string& option, const std::string& text, Integer least, Integer most) {
    Integer value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
        throw UsageError(option + " needs a whole number from " + std::to_string(least) + " to " +
                         std::to_string(most) + ", not '" + text + "'");
    }
    return value;
}

// The figures lines after the board rows.
std::string FiguresText(const GameFigures& figures, int level) {
    std::ostringstream text;
    text << "blocks " << figures.blocks << '\n'
         << "maxdisp " << MaxDispText(figures.max_disp) << '\n'
         << "score " << figures.score << '\n'
         << "level " << level << '\n'
         << "display " << figures.display << '\n'
         << "verdict " << figures.verdict << '\n';
    return text.str();
}

// The level is parsed first, so a bad level is reported before the board file is opened. The exit
// status follows the game's verdict.
int Check(const std::string& path, const std::string& level_text) {
    const int level = ParseLevel(level_text);
    StructureModel model(level);
    const Design design = ReadBoardFile(path, model.Level());
    const GameFigures figures = JudgeLikeTheGame(model, design, SolverBesideExecutable());
    std::cout << BoardRows(design, model.Level()) << FiguresText(figures, level) << std::flush;
    return figures.win ? kExitWin : kExitGameOver;
}

// Set by the signal handler, handed to FindPar while it runs, and read once more by Search to tell
// whether the run was cut short.
std::atomic<bool> interrupted{false};

// A signal handler may do very little, so this one only sets the flag; the message about the
// interruption is written later by Search.
extern "C" void OnInterrupt(int) { interrupted.store(true); }

// While it lives, the first Ctrl-C sets `interrupted` and a second one ends the program.
class InterruptCatcher {
public:
    InterruptCatcher() {
        // Cleared before the handler is installed; the other way round, a Ctrl-C arriving between
        // the two steps would be lost.
        interrupted.store(false);
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        // SA_RESETHAND puts the default action back as the handler is entered, which is what lets
        // the second Ctrl-C end the program.
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previous_);
    }
    // Runs on an exception out of the search too, so the earlier handling of Ctrl-C comes back
    // either way.
    ~InterruptCatcher() { sigaction(SIGINT, &previous_, nullptr); }
    // A copy would restore the previous action a second time, perhaps after another handler had
    // been installed.
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

private:
    struct sigaction previous_ {};
};

// Columns of the terminal on stderr, or 0 when it does not say.
int TerminalColumns() {
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// Without a precision, std::to_chars writes the fewest digits that read back as the same double,
// so 0.1 stays "0.1". In the message about disagreeing figures this keeps rounding from hiding the
// difference.
std::string ShortestText(double value) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

// Runs the search, has the game's own analysis judge the result anew, and prints only a result on
// which both agree. The board and its figures go to stdout, messages and progress to stderr, so
// stdout can be redirected on its own.
int Search(const SearchOptions& options, const std::string& out_path) {
    StructureModel model(options.level);
    SearchResult found;
    bool stopped_early = false;
    double elapsed = 0.0;
    {
        // Lives only for this block: once the search is over, Ctrl-C acts as it did before, during
        // the judging and the output as well.
        const InterruptCatcher catcher;
        const bool terminal = isatty(STDERR_FILENO) != 0;
        ProgressLine progress(std::cerr, terminal, terminal ? TerminalColumns() : 0);
        const auto start = std::chrono::steady_clock::now();
        found = FindPar(options, interrupted, progress);
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        stopped_early = interrupted.load();
        progress.Finish();
    }
    if (stopped_early) {
        std::cerr << "zorvant-par: interrupted after " << SecondsText(elapsed) << " s"
                  << (found.found ? "; the best structure so far follows" : "") << '\n';
    }
    std::cerr << "zorvant-par: " << found.evaluations << " exact solves in " << SecondsText(elapsed) << " s\n";
    // Failed restarts are only reported; a design found by the others still counts.
    if (found.failed_restarts > 0) {
        std::cerr << "zorvant-par: " << found.failed_restarts << " restarts ended early, the last with: " << found.failure
                  << '\n';
    }
    if (!found.found) {
        std::cerr << "zorvant-par: no winning structure found for level " << options.level << '\n';
        return kExitFailed;
    }
    const GameFigures figures = JudgeLikeTheGame(model, found.design, SolverBesideExecutable());
    // The in-process figures must be the game's to the last digit printed, verdict included.
    if (figures.blocks != found.evaluation.blocks || !AgreesToThePrintedDigits(found.evaluation.max_disp, figures.max_disp) ||
        figures.win != IsWin(found.evaluation.max_disp, model.Level().DispLimit)) {
        std::cerr << "zorvant-par: the in-process analysis (" << found.evaluation.blocks << " blocks, MaxDisp "
                  << ShortestText(found.evaluation.max_disp) << ") disagrees with the game's (" << figures.blocks
                  << " blocks, MaxDisp " << MaxDispText(figures.max_disp) << ", " << figures.verdict << ")\n";
        return kExitFailed;
    }
    // Built once, so that stdout and the --out file get the same text. Stdout comes first, so the
    // result is not lost if the file cannot be written.
    std::ostringstream text;
    text << BoardRows(found.design, model.Level()) << FiguresText(figures, options.level);
    text << "found after " << SecondsText(found.seconds_to_best) << " s of the search\n";
    std::cout << text.str() << std::flush;
    if (!out_path.empty()) {
        std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
        out << text.str();
        // Closing flushes what is still buffered, so a full disk may show only here; the stream is
        // therefore tested after the close.
        out.close();
        if (!out) {
            std::cerr << "zorvant-par: cannot write " << out_path << '\n';
            return kExitFailed;
        }
    }
    return figures.win ? kExitWin : kExitGameOver;
}

}  // namespace

// Picks the mode from the first argument and turns the exceptions caught below into a message on
// stderr and an exit status.
int RunParCommand(const std::vector<std::string>& args) {
    try {
        if (args.empty()) throw UsageError("no level given");
        if (args[0] == "--help" || args[0] == "-h") {
            std::cout << kUsage;
            return kExitWin;
        }
        if (args[0] == "--version") {
            std::cout << "zorvant-par " << ZORVANT_VERSION << " (ZORVANT's par optimiser)\n";
            return kExitWin;
        }
        if (args[0] == "--check") {
            if (args.size() != 3) throw UsageError("--check needs a board file and a level");
            return Check(args[1], args[2]);
        }
        SearchOptions options;
        std::string out_path;
        options.level = ParseLevel(args[0]);
        // Options come in pairs: the inner ++i steps over the value. A repeated option overrides
        // the earlier one.
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& option = args[i];
            // The name is checked before the value, so a mistyped last option is called unknown
            // instead of lacking a value.
            if (option != "--seconds" && option != "--jobs" && option != "--seed" && option != "--from" && option != "--out") {
                throw UsageError("unknown option '" + option + "'");
            }
            if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
            const std::string& value = args[++i];
            if (option == "--seconds") options.seconds = ParseSeconds(value);
            if (option == "--jobs") options.jobs = ParseCount<int>(option, value, 1, kMostJobs);
            if (option == "--seed") options.seed = ParseCount<unsigned long long>(option, value, 0, ~0ULL);
            // The level is already known here, being the first argument. Reading the file at once
            // means a bad board ends the run before any search.
            if (option == "--from") {
                LevelState level;
                LoadLevel(level, options.level);
                options.start = ReadBoardFile(value, level);
            }
            if (option == "--out") out_path = ParseOutPath(value);
        }
        return Search(options, out_path);
    } catch (const UsageError& error) {
        std::cerr << "zorvant-par: " << error.what() << "\n" << kUsage;
        return kExitBadInput;
    } catch (const BoardFileError& error) {
        std::cerr << "zorvant-par: " << error.what() << '\n';
        return kExitBadInput;
    } catch (const GameError& error) {
        std::cerr << "zorvant-par: the game's analysis fails: " << error.what() << '\n';
        return kExitFailed;
    } catch (const std::exception& error) {
        std::cerr << "zorvant-par: " << error.what() << '\n';
        return kExitFailed;
    }
}

}  // namespace zorvant::par
