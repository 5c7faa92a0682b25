// Assembles the solver script in memory and writes it in one piece.
#include "solver/solver_script.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/game_error.h"
#include "common/number_text.h"
#include "common/os_error_text.h"
#include "solver/result_files.h"
#include "solver/solver_contract.h"

namespace zorvant {

namespace {

const TNodeRec& NodeAt(const GridModel& grid, std::int32_t n) { return grid.Nodes[static_cast<std::size_t>(n)]; }

}  // namespace

std::string SolverScriptText(const GridModel& grid, const LevelState& level) {
    std::string script;
    script.reserve(std::size_t{256} * 1024);
    const auto line = [&script](const std::string& text) {
        script += text;
        script += "\r\n";
    };
    const auto D = [](std::int64_t value) { return FormatInteger(value); };
    const auto E = [](double value) { return FormatScientific4(value); };

    line("wipe");
    line("model basic -ndm 3 -ndf 6");
    for (std::int32_t n = 1; n <= grid.NodeCount; ++n) {
        const TNodeRec& node = NodeAt(grid, n);
        line("node " + D(n) + " " + E(node.X) + " 0.000E+000 " + E(node.Z));
    }
    for (std::int32_t n = 1; n <= grid.NodeCount; ++n) {
        const std::int32_t kind = NodeAt(grid, n).Kind;
        const bool in_structure = kind == Block || kind == Load;
        line("fix " + D(n) + (in_structure ? " 0 1 0 1 0 1" : " 1 1 1 1 1 1"));
    }
    line("nDMaterial ElasticIsotropic " + D(kMaterialTag) + " " + kYoungsModulusText + " " + kPoissonsRatioText);
    line("nDMaterial PlateFiber " + D(kPlateFiberTag) + " " + D(kMaterialTag));
    line("section PlateFiber " + D(kSectionTag) + " " + D(kPlateFiberTag) + " " + kThicknessText);
    for (std::int32_t e = 1; e <= grid.ElementCount; ++e) {
        const TElementRec& element = grid.Elements[static_cast<std::size_t>(e)];
        if (element.Kind == Empty) continue;
        line("element ShellMITC4 " + D(e) + " " + D(element.N1) + " " + D(element.N2) + " " + D(element.N3) + " " +
             D(element.N4) + " " + D(kSectionTag));
    }
    for (int k = 1; k <= kResultFileCount; ++k) {
        const std::int64_t first = std::int64_t{kNodesPerResultFile} * (k - 1) + 1;
        const std::int64_t last = std::min<std::int64_t>(std::int64_t{kNodesPerResultFile} * k, grid.NodeCount);
        line("recorder Node -file " + ResultFileName(k) + " -time -nodeRange " + D(first) + " " + D(last) +
             " -dof 1 2 3 disp");
    }
    line("pattern Plain 1 Linear {");
    const std::string load_value = E(level.LoadFactor * kUnitLoad);
    for (std::int32_t n = 1; n <= grid.NodeCount; ++n) {
        if (NodeAt(grid, n).Kind != Load) continue;
        line("load " + D(n) + " 0.000E+000 0.000E+000 " + load_value + " 0.000E+000 0.000E+000 0.000E+000");
    }
    line("}");
    line("constraints Plain");
    line("numberer Plain");
    line("system BandGeneral");
    line("test EnergyIncr 1.0e-6 200");
    line("algorithm Newton");
    line("integrator LoadControl 1");
    line("analysis Static");
    line("analyze 1");
    return script;
}

void WriteSolverScript(const GridModel& grid, const LevelState& level, const WorkDirectory& work) {
    const std::string text = SolverScriptText(grid, level);
    const std::string path = work.Doubled() + kScriptFileName;

    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        throw GameError("Cannot create file \"" + path + "\". " + OsErrorText(error));
    }
    const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
    if (written < 0 || static_cast<std::size_t>(written) != text.size()) throw GameError("Stream write error");
}

}  // namespace zorvant
