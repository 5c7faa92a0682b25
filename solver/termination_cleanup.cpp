// The record behind TerminationCleanup: lock-free atomics and fixed buffers, readable from a
// signal handler at any moment.
#include "solver/termination_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <string>

#include "solver/result_files.h"
#include "solver/solver_script.h"

namespace zorvant {

namespace {

// Keeps what a dying game must clean up in one static record, which ordinary code updates through
// the Note and Forget functions and RunNow reads from the signal handler. Process and folder are
// atomic numbers with -1 for nothing noted, and file names lie in fixed buffers, so the handler
// needs neither locks nor memory allocation. InstallSignalHandlers builds the record before any
// handler can run.
constexpr std::size_t kNameRoom = 64;
using Name = std::array<char, kNameRoom>;

// Copies at most 63 characters; the zero fill beforehand guarantees the terminator.
void CopyName(Name& to, const std::string& from) {
    to.fill('\0');
    from.copy(to.data(), std::min(from.size(), kNameRoom - 1));
}

struct Record {
    Record() {
        CopyName(work_files[0], kScriptFileName);
        for (int k = 1; k <= kResultFileCount; ++k) CopyName(work_files[static_cast<std::size_t>(k)], ResultFileName(k));
    }

    std::atomic<pid_t> solver_group{-1};
    std::atomic<int> work_folder{-1};
    std::atomic<bool> temporary_noted{false};
    Name temporary{};
    // The fixed names the handler removes: the script, then the result files.
    std::array<Name, kResultFileCount + 1> work_files{};
};

// An atomic that used a lock could deadlock if the signal interrupted the thread holding it.
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

Record& TheRecord() {
    static Record record;
    return record;
}

extern "C" void OnTerminatingSignal(int signal_number) {
    TerminationCleanup::RunNow();
    // The handler was installed with SA_RESETHAND: the signal, blocked while it runs, now takes
    // its default action and ends the game.
    static_cast<void>(::raise(signal_number));
}

}  // namespace

void TerminationCleanup::NoteSolver(pid_t group) { TheRecord().solver_group.store(group); }

// Clears the note only if it still names this group: with 700 noted, ForgetSolver(500) changes
// nothing.
void TerminationCleanup::ForgetSolver(pid_t group) {
    pid_t expected = group;
    TheRecord().solver_group.compare_exchange_strong(expected, -1);
}

void TerminationCleanup::NoteWorkFolder(int directory_descriptor) {
    TheRecord().work_folder.store(directory_descriptor);
}

void TerminationCleanup::ForgetWorkFolder(int directory_descriptor) {
    int expected = directory_descriptor;
    TheRecord().work_folder.compare_exchange_strong(expected, -1);
}

void TerminationCleanup::NoteTemporaryScript(const char* name) {
    Record& record = TheRecord();
    // The flag is down while the name is being copied, so a handler interrupting the copy skips
    // the half-written name.
    record.temporary_noted.store(false);
    CopyName(record.temporary, name);
    record.temporary_noted.store(true);
}

void TerminationCleanup::ForgetTemporaryScript() { TheRecord().temporary_noted.store(false); }

void TerminationCleanup::RunNow() noexcept {
    Record& record = TheRecord();
    const pid_t group = record.solver_group.load();
    // The check matters: kill with -1 would signal every process the game is permitted to signal.
    if (group > 0) {
        static_cast<void>(::kill(-group, SIGKILL));
        // The negative number addresses the group; this second call reaches the process itself
        // even if no group has that id.
        static_cast<void>(::kill(group, SIGKILL));
    }
    const int folder = record.work_folder.load();
    // Without a noted folder there is nothing to delete relative to, so no file is touched.
    if (folder < 0) return;
    for (const Name& name : record.work_files) static_cast<void>(::unlinkat(folder, name.data(), 0));
    if (record.temporary_noted.load()) static_cast<void>(::unlinkat(folder, record.temporary.data(), 0));
}

void TerminationCleanup::Reset() {
    Record& record = TheRecord();
    record.solver_group.store(-1);
    record.work_folder.store(-1);
    record.temporary_noted.store(false);
}

void TerminationCleanup::InstallSignalHandlers() {
    static_cast<void>(TheRecord());  // built now, never inside a handler
    struct sigaction action {};
    action.sa_handler = OnTerminatingSignal;
    action.sa_flags = SA_RESETHAND;
    // Blocks other signals during the handler, so a second terminating signal can't interrupt the
    // cleanup.
    sigfillset(&action.sa_mask);
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) static_cast<void>(::sigaction(signal_number, &action, nullptr));
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    // With the signal ignored, write fails with EFBIG, which WriteAll reports as false.
    static_cast<void>(::sigaction(SIGXFSZ, &ignore, nullptr));
}

}  // namespace zorvant
