// Shared pieces of the solver program's tests: temporary directories, running opensees.exe, meshes.
#pragma once

#include <Eigen/Core>
#include <functional>
#include <string>
#include <vector>

#include "fem/analysis_options.h"
#include "fem/model.h"
#include "tests/support/temp_dir.h"

namespace fem::test {

// The shared temporary directory, under the name the solver's tests use for its path.
class TempDir : public zorvant::test_support::TempDir {
public:
    TempDir() : zorvant::test_support::TempDir("fem-test") {}
    const std::string& Path() const { return path(); }
};

void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);
std::vector<std::string> SplitOnBlanks(const std::string& line);

struct ProcessResult {
    int exit_status = -1;  // -1 when it did not exit normally
    std::string standard_error;
    std::string standard_output;
    double seconds = 0.0;
};

// Runs build/bin/opensees.exe with the arguments in working_directory, by argument vector.
// extra_environment entries ("NAME=value") are added to the program's environment.
ProcessResult RunSolverProgram(const std::vector<std::string>& arguments, const std::string& working_directory,
                               const std::vector<std::string>& extra_environment = {});

// The material of the game's cells.
inline constexpr double kYoung = 32500.0;
inline constexpr double kPoisson = 0.2;
inline constexpr double kThickness = 250.0;

// A structured nx by ny mesh of ShellMITC4 over the parameter square [0, nx] x [0, ny]; place maps
// parameter points to 3D. Node (i, j) has index j * (nx + 1) + i in the model, tag index + 1.
struct Mesh {
    int nx = 0;
    int ny = 0;
    std::size_t Node(int i, int j) const {
        return static_cast<std::size_t>(j) * static_cast<std::size_t>(nx + 1) + static_cast<std::size_t>(i);
    }
};

Mesh BuildMesh(Model& model, int nx, int ny, const std::function<Eigen::Vector3d(double, double)>& place,
               double young = kYoung, double poisson = kPoisson, double thickness = kThickness);

// EnergyIncr 1e-6 200 with Newton and LoadControl 1, as the game's script asks.
AnalysisOptions GameAnalysisOptions();

// One load step; returns analyze's result. Messages are collected into *messages when given.
int Analyze(Model& model, std::string* messages = nullptr);

}  // namespace fem::test
