// The section is parsed from the game's script text, so that the optimiser and the game can never
// disagree on it; the cell's stiffness comes from the solver library's element.
#include "optimiser/game_section.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/result_number.h"
#include "fem/material.h"
#include "fem/section.h"
#include "fem/shell_mitc4.h"
#include "grid/grid_model.h"
#include "grid/levels.h"
#include "board/node_kinds.h"
#include "solver/solver_script.h"

namespace zorvant::par {

namespace {

// Splits at any run of white space, so indentation and double blanks do not shift the word
// positions; a blank line gives no words.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// The words of the first line whose first words are `head`, e.g. {"section", "PlateFiber"}.
std::vector<std::string> LineStarting(const std::string& script, const std::vector<std::string>& head) {
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> words = Words(line);
        // Whole words are compared, so a search for node "1" does not stop at node "12". A line
        // shorter than the head cannot match and must be skipped before its words are indexed.
        if (words.size() < head.size()) continue;
        bool match = true;
        for (std::size_t i = 0; i < head.size(); ++i) match = match && words[i] == head[i];
        if (match) return words;
    }
    throw std::logic_error("the game's solver script has no line starting \"" + head.front() + "\"");
}

// The index counts from 0 with the command itself as word 0.
double Number(const std::vector<std::string>& words, std::size_t index) {
    if (index >= words.size()) throw std::logic_error("the game's solver script line \"" + words.front() + "\" is short");
    return ParseResultNumber(words[index]);
}

}  // namespace

// Has the game write its solver script for a minimal board and picks the figures out by word
// position. Every assumption that the reduced model rests on is checked on the way, and a
// std::logic_error reports the first that fails.
GameSection ReadGameSection(int level) {
    LevelState state;
    LoadLevel(state, level);
    // LOAD is read from slot 1 below, so the level needs at least one loaded cell.
    if (state.NL < 1) throw std::logic_error("level " + std::to_string(level) + " has no loaded cell");
    // One loaded cell and nothing else: its first corner is a Load node and an ordinary structure node.
    GridModel grid;
    BuildNodes(grid);
    BuildElements(grid);
    const TElementRec& cell = grid.Elements[static_cast<std::size_t>(state.LOAD[1])];
    // The cell's kind has to be set before the node kinds are derived from it, and those before
    // the script is written.
    grid.Elements[static_cast<std::size_t>(state.LOAD[1])].Kind = Load;
    DeriveNodeKinds(grid);
    const std::string script = SolverScriptText(grid, state);

    GameSection section;
    // Words 0 to 2 are the command, the type and the tag, so the modulus is word 3 and Poisson's
    // ratio word 4. In the section line word 3 is the material's tag and word 4 the thickness.
    const auto material = LineStarting(script, {"nDMaterial", "ElasticIsotropic"});
    section.young_modulus = Number(material, 3);
    section.poisson_ratio = Number(material, 4);
    section.thickness = Number(LineStarting(script, {"section", "PlateFiber"}), 4);
    const std::string node = std::to_string(cell.N1);
    const auto load = LineStarting(script, {"load", node});
    // Words 2 to 7 are three forces and three moments. Only word 4, the force along Z, is carried
    // into the model as nodal_load, so the others must be zero.
    for (const std::size_t dof : {2U, 3U, 5U, 6U, 7U}) {
        if (Number(load, dof) != 0.0) throw std::logic_error("the game's load is no longer along Z alone");
    }
    section.nodal_load = Number(load, 4);
    const auto fix = LineStarting(script, {"fix", node});
    int free = 0;
    for (int dof = 0; dof < fem::kDofsPerNode; ++dof) {
        // Flags start at word 2, and 0 means free: flags 0 1 0 1 0 1 leave DOFs 0, 2 and 4.
        const double fixed = Number(fix, static_cast<std::size_t>(dof) + 2);
        if (fixed != 0.0) continue;
        // Checked before the store, as free_dofs has room for kNodeDofs entries only.
        if (free == kNodeDofs) throw std::logic_error("the game's structure nodes keep more than three DOFs");
        section.free_dofs[static_cast<std::size_t>(free++)] = dof;
    }
    // The order matters as well as the set: DensityModel loads and reads uz as the second DOF of a
    // node.
    if (free != kNodeDofs || section.free_dofs != std::array<int, kNodeDofs>{0, 2, 4}) {
        throw std::logic_error("the game's structure nodes no longer keep ux, uz and ry");
    }
    return section;
}

// Builds the element's full 24 x 24 stiffness and keeps the 12 x 12 part of the free DOFs. Leaving
// out the rows and columns of the other DOFs is the same as fixing them at zero, as the script
// does.
CellMatrix CellStiffness(const GameSection& section) {
    const fem::ElasticIsotropicMaterial solid(section.young_modulus, section.poisson_ratio, 0.0);
    const fem::PlateFiberMaterial fibre(solid);
    const fem::PlateFiberSection plate(fibre.PlateFiber(), section.thickness);
    // The cell at column 1, row 1 as the script places it: X along the board, Z down the screen, Y = 0.
    const std::array<Eigen::Vector3d, 4> corners{Eigen::Vector3d(0.0, 0.0, 640.0), Eigen::Vector3d(16.0, 0.0, 640.0),
                                                 Eigen::Vector3d(16.0, 0.0, 624.0), Eigen::Vector3d(0.0, 0.0, 624.0)};
    const fem::ShellMITC4 element(1, {0, 1, 2, 3}, corners, plate);
    const fem::Stiffness24& full = element.GlobalStiffness();
    CellMatrix reduced;
    for (int a = 0; a < 4 * kNodeDofs; ++a) {
        for (int b = 0; b < 4 * kNodeDofs; ++b) {
            // Corner a / 3 selects the node's group of six, a % 3 the free DOF in it: a = 4 is
            // corner 1, DOF 2, so row 1 * 6 + 2 = 8.
            const int fa = (a / kNodeDofs) * fem::kDofsPerNode + section.free_dofs[static_cast<std::size_t>(a % kNodeDofs)];
            const int fb = (b / kNodeDofs) * fem::kDofsPerNode + section.free_dofs[static_cast<std::size_t>(b % kNodeDofs)];
            reduced(a, b) = full(fa, fb);
        }
    }
    return reduced;
}

}  // namespace zorvant::par
