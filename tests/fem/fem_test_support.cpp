// Temporary directories, the solver program as a child process, structured meshes.
#include "fem_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "fem/section.h"
#include "fem/shell_mitc4.h"
#include "fem/static_analysis.h"

// Supports the solver's tests along two routes. One starts the solver executable in a given
// directory, waits for it and returns its exit status, both output streams and the elapsed time.
// The other stays in process: BuildMesh fills a Model with nodes and shell elements, and Analyze
// runs one static step on it with the options from GameAnalysisOptions. Loads and supports are not
// set by BuildMesh, so a test adds them to the model before calling Analyze.
extern char** environ;

namespace fem::test {

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // A stream that failed to open also fails the insertion, so this one check covers both cases.
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Adjacent blanks are not merged: "a  b" gives "a", "" and "b", and an empty line gives one empty
// token. Token counts therefore reveal doubled or trailing blanks.
std::vector<std::string> SplitOnBlanks(const std::string& line) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    while (true) {
        const std::size_t blank = line.find(' ', start);
        tokens.push_back(line.substr(start, blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    return tokens;
}

ProcessResult RunSolverProgram(const std::vector<std::string>& arguments, const std::string& working_directory,
                               const std::vector<std::string>& extra_environment) {
    const std::string program = std::string(ZORVANT_BIN_DIR) + "/opensees.exe";
    const std::string error_path = working_directory + "/.stderr.txt";
    const std::string output_path = working_directory + "/.stdout.txt";

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // The pointers refer to the strings' own buffers, so words must stay unchanged until the
    // spawn; the same holds for environment_words below.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment_words;
    for (char** entry = environ; *entry != nullptr; ++entry) environment_words.emplace_back(*entry);
    environment_words.insert(environment_words.end(), extra_environment.begin(), extra_environment.end());
    std::vector<char*> envp;
    envp.reserve(environment_words.size() + 1);
    for (std::string& entry : environment_words) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these actions in the order added, so the output files are opened after
    // the directory change and working_directory should be absolute. Output goes to files, not
    // pipes, so the child cannot block on a full pipe while the parent waits.
    posix_spawn_file_actions_addchdir_np(&actions, working_directory.c_str());
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + program);
    int status = 0;
    waitpid(pid, &status, 0);
    ProcessResult result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child ended by a signal has no exit code and is reported as -1.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.standard_error = ReadFile(error_path);
    result.standard_output = ReadFile(output_path);
    std::filesystem::remove(error_path);
    std::filesystem::remove(output_path);
    return result;
}

Mesh BuildMesh(Model& model, int nx, int ny, const std::function<Eigen::Vector3d(double, double)>& place,
               double young, double poisson, double thickness) {
    Mesh mesh{nx, ny};
    // Numbering continues after nodes already in the model, assuming their tags run from 1 without
    // gaps. With 6 existing nodes the first tag is 7 and base is 6; Mesh::Node does not include
    // that offset.
    const int first_tag = static_cast<int>(model.Nodes().size()) + 1;
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) model.AddNode(first_tag + j * (nx + 1) + i, place(i, j));
    }
    const ElasticIsotropicMaterial material(young, poisson, 0.0);
    const PlateFiberSection section(material.PlateFiber(), thickness);
    const std::size_t base = static_cast<std::size_t>(first_tag - 1);
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            // Corners go round the cell in order. With nx = 2 and base 0, cell (1, 0) gets indices
            // 1, 2, 5, 4.
            const std::array<std::size_t, 4> nodes{base + mesh.Node(i, j), base + mesh.Node(i + 1, j),
                                                   base + mesh.Node(i + 1, j + 1), base + mesh.Node(i, j + 1)};
            std::array<Eigen::Vector3d, 4> corners;
            for (std::size_t k = 0; k < 4; ++k) corners[k] = model.Nodes()[nodes[k]].coordinates;
            const int tag = static_cast<int>(model.Elements().size()) + 1;
            model.AddElement(std::make_unique<ShellMITC4>(tag, nodes, corners, section));
        }
    }
    return mesh;
}

AnalysisOptions GameAnalysisOptions() {
    AnalysisOptions options;
    options.constraints = "Plain";
    options.numberer = "Plain";
    options.system = "BandGeneral";
    options.test = ConvergenceTest{TestKind::EnergyIncr, 1e-6, 200, 0};
    options.algorithm = Algorithm::Newton;
    options.load_increment = 1.0;
    options.static_analysis = true;
    return options;
}

int Analyze(Model& model, std::string* messages) {
    std::ostringstream stream;
    const int result = RunStaticAnalysis(model, GameAnalysisOptions(), 1, stream, [] {});
    // Filled whatever the result, so a failed step's messages reach the caller too.
    if (messages != nullptr) *messages = stream.str();
    return result;
}

}  // namespace fem::test
