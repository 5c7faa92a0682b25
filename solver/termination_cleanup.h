// What a signal that ends the game must undo of a running analysis: the solver's process group
// and the analysis's work files. Kept in a form that a signal handler can use.
#pragma once

#include <sys/types.h>

namespace zorvant {

// One record for the whole game, since a signal reaches the process, not a window. Every
// function is safe to call at any time; only the game's main() installs the handlers.
class TerminationCleanup {
public:
    // The solver just started, leading its own process group; Forget only forgets that one.
    static void NoteSolver(pid_t group);
    static void ForgetSolver(pid_t group);
    // The open work folder of the analysis that holds its lock.
    static void NoteWorkFolder(int directory_descriptor);
    static void ForgetWorkFolder(int directory_descriptor);
    // The name (in the work folder) of the script's temporary file while it exists.
    static void NoteTemporaryScript(const char* name);
    static void ForgetTemporaryScript();

    // Kills the noted solver's process group and removes the noted folder's script, temporary
    // script and result files. Only async-signal-safe calls: this is what the handler runs.
    static void RunNow() noexcept;

    // Forgets everything noted (tests start from a clean record).
    static void Reset();

    // Installs the handler for SIGTERM, SIGINT and SIGHUP: RunNow, then the signal's default
    // action, so the game ends as the signal asks. Also ignores SIGXFSZ, so that a file size
    // limit makes the script's write fail with its message instead of ending the game.
    static void InstallSignalHandlers();
};

}  // namespace zorvant
