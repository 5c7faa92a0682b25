// posix_spawn with standard output and error redirected into files of a private folder.
#include "tests/optimiser/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/temp_files.h"

extern char** environ;

namespace zorvant::par::test {

ProgramRun RunPar(const std::vector<std::string>& args) {
    const test_support::TempDir folder("zorvant-par-run");
    const std::string program = std::string(ZORVANT_BIN_DIR) + "/zorvant-par";
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, folder.File("out").c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, folder.File("err").c_str(), O_WRONLY | O_CREAT, 0600);
    pid_t pid = -1;
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) throw std::runtime_error("cannot start " + program);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    ProgramRun run;
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = test_support::ReadFile(folder.File("out"));
    run.err = test_support::ReadFile(folder.File("err"));
    return run;
}

}  // namespace zorvant::par::test
