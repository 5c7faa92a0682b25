// Exact analysis of one design: the game's rules decide the model, CHOLMOD solves it.
#include "optimiser/structure_model.h"

#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

#include "board/node_kinds.h"
#include "optimiser/cell_assembly.h"

namespace zorvant::par {

namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

int Find(std::vector<int>& parent, int x) {
    while (parent[At(x)] != x) {
        parent[At(x)] = parent[At(parent[At(x)])];
        x = parent[At(x)];
    }
    return x;
}

bool IsFree(std::int32_t kind) { return kind == Block || kind == Load; }

}  // namespace

StructureModel::StructureModel(int level) : level_number_(level) {
    if (level < 1 || level > kLevelCount) throw std::invalid_argument("unknown level " + std::to_string(level));
    LoadLevel(level_, level);
    section_ = ReadGameSection(level);
    cell_ = CellStiffness(section_);
    level_cell_.assign(kCells + 1, 0);
    for (int i = 1; i <= level_.NS; ++i) level_cell_[At(level_.SUP[At(i)])] = 1;
    for (int i = 1; i <= level_.NL; ++i) level_cell_[At(level_.LOAD[At(i)])] = 1;
    BuildNodes(grid_);
    BuildElements(grid_);
}

GridModel StructureModel::Kinds(const Design& design) const {
    GridModel grid = grid_;
    for (int e = 1; e <= grid.ElementCount; ++e) grid.Elements[At(e)].Kind = design.block[At(e)] != 0 ? Block : Empty;
    ApplyLevelCells(level_, grid);
    DeriveNodeKinds(grid);
    return grid;
}

Evaluation StructureModel::Evaluate(const Design& design, Detail detail) {
    Evaluation result;
    for (int e = 1; e <= grid_.ElementCount; ++e) {
        grid_.Elements[At(e)].Kind = design.block[At(e)] != 0 ? Block : Empty;
    }
    ApplyLevelCells(level_, grid_);
    DeriveNodeKinds(grid_);
    const auto& nodes = grid_.Nodes;
    const auto& elements = grid_.Elements;

    // Parts: free nodes joined through the cells they share; a part is held when one of its cells
    // has a fixed corner.
    std::vector<int> parent(nodes.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (int e = 1; e <= grid_.ElementCount; ++e) {
        const TElementRec& cell = elements[At(e)];
        if (cell.Kind == Empty) continue;
        if (cell.Kind == Block) ++result.blocks;
        int first = -1;
        for (const std::int32_t n : {cell.N1, cell.N2, cell.N3, cell.N4}) {
            if (!IsFree(nodes[At(n)].Kind)) continue;
            if (first < 0) {
                first = Find(parent, n);
            } else {
                parent[At(Find(parent, n))] = first;
                first = Find(parent, first);
            }
        }
    }
    std::vector<std::uint8_t> held(nodes.size(), 0);
    std::vector<std::uint8_t> loaded(nodes.size(), 0);
    for (int e = 1; e <= grid_.ElementCount; ++e) {
        const TElementRec& cell = elements[At(e)];
        if (cell.Kind == Empty) continue;
        bool fixed_corner = false;
        int part = -1;
        for (const std::int32_t n : {cell.N1, cell.N2, cell.N3, cell.N4}) {
            if (IsFree(nodes[At(n)].Kind)) {
                part = Find(parent, n);
                if (nodes[At(n)].Kind == Load) loaded[At(part)] = 1;
            } else {
                fixed_corner = true;
            }
        }
        if (part >= 0 && fixed_corner) held[At(part)] = 1;
    }

    // Equations of the held free nodes; a loaded part that nothing holds cannot be analysed.
    std::vector<int> equation(nodes.size(), -1);
    int equations = 0;
    for (int n = 1; n <= grid_.NodeCount; ++n) {
        if (!IsFree(nodes[At(n)].Kind)) continue;
        const int part = Find(parent, n);
        if (!held[At(part)]) {
            if (loaded[At(part)]) return result;
            continue;
        }
        equation[At(n)] = equations;
        equations += kNodeDofs;
    }
    std::vector<CornerEquations> cells;
    std::vector<int> cell_element;
    for (int e = 1; e <= grid_.ElementCount; ++e) {
        const TElementRec& cell = elements[At(e)];
        if (cell.Kind == Empty) continue;
        const CornerEquations corners{equation[At(cell.N1)], equation[At(cell.N2)], equation[At(cell.N3)],
                                      equation[At(cell.N4)]};
        if (corners == CornerEquations{-1, -1, -1, -1}) {
            bool resting = false;
            for (const std::int32_t n : {cell.N1, cell.N2, cell.N3, cell.N4}) resting = resting || IsFree(nodes[At(n)].Kind);
            if (resting && cell.Kind == Block) ++result.resting_cells;
            continue;
        }
        cells.push_back(corners);
        cell_element.push_back(e);
    }
    if (equations == 0) return result;

    const CellAssembly assembly(equations, std::move(cells));
    cholesky_.Analyse(assembly.Pattern());
    if (!cholesky_.Factorise(assembly.Values(cell_, std::vector<double>(assembly.Cells().size(), 1.0)))) return result;
    std::vector<double> u(At(equations), 0.0);
    for (int n = 1; n <= grid_.NodeCount; ++n) {
        if (nodes[At(n)].Kind == Load && equation[At(n)] >= 0) u[At(equation[At(n)] + 1)] = section_.nodal_load;
    }
    cholesky_.Solve(u);
    for (const double value : u) {
        if (!std::isfinite(value)) return result;
    }
    result.solved = true;
    for (int n = 1; n <= grid_.NodeCount; ++n) {
        if (equation[At(n)] < 0) continue;
        const double uz = std::fabs(u[At(equation[At(n)] + 1)]);
        if (uz > result.max_disp || result.max_node == 0) {
            result.max_disp = uz;
            result.max_node = n;
        }
    }
    if (result.max_node == 0) result.max_node = 1;
    if (detail == Detail::MaxDispOnly) return result;

    result.displacement.assign(nodes.size(), {0.0, 0.0, 0.0});
    for (int n = 1; n <= grid_.NodeCount; ++n) {
        if (equation[At(n)] < 0) continue;
        for (int d = 0; d < kNodeDofs; ++d) result.displacement[At(n)][At(d)] = u[At(equation[At(n)] + d)];
    }
    if (detail == Detail::Displacements || equation[At(result.max_node)] < 0) return result;

    // Adjoint of |u_z| at the node of MaxDisp.
    std::vector<double> lambda(At(equations), 0.0);
    const int max_equation = equation[At(result.max_node)] + 1;
    lambda[At(max_equation)] = u[At(max_equation)] < 0.0 ? -1.0 : 1.0;
    cholesky_.Solve(lambda);
    result.removal_growth.assign(kCells + 1, 0.0);
    Eigen::Matrix<double, 4 * kNodeDofs, 1> ue;
    Eigen::Matrix<double, 4 * kNodeDofs, 1> le;
    for (std::size_t c = 0; c < assembly.Cells().size(); ++c) {
        for (int a = 0; a < 4 * kNodeDofs; ++a) {
            const int g = LocalEquation(assembly.Cells()[c], a);
            ue(a) = g < 0 ? 0.0 : u[At(g)];
            le(a) = g < 0 ? 0.0 : lambda[At(g)];
        }
        result.removal_growth[At(cell_element[c])] = le.dot(cell_ * ue);
    }
    return result;
}

}  // namespace zorvant::par
