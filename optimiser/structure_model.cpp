// Exact analysis of one design: the game's rules decide the model, a sparse LDL^T solves it.
#include "optimiser/structure_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>

#include "board/node_kinds.h"
#include "optimiser/cell_assembly.h"
#include "optimiser/index.h"
#include "optimiser/skyline_ldlt.h"

namespace zorvant::par {

namespace {

int Find(std::vector<int>& parent, int x) {
    while (parent[At(x)] != x) {
        parent[At(x)] = parent[At(parent[At(x)])];
        x = parent[At(x)];
    }
    return x;
}

bool IsFree(std::int32_t kind) { return kind == Block || kind == Load; }

// The direction (0 to 7) from a cell's corner to another, corners in the order N1 to N4: bottom left,
// bottom right, top right, top left. Directions: 0 right, 1 up right, 2 up, 3 up left, 4 left,
// 5 down left, 6 down, 7 down right.
constexpr std::array<std::array<int, 4>, 4> kCornerDirection{{
    {-1, 0, 1, 2},
    {4, -1, 2, 3},
    {5, 6, -1, 4},
    {6, 7, 0, -1},
}};

}  // namespace

StructureModel::StructureModel(int level) : level_number_(level) {
    if (level < 1 || level > kLevelCount) throw std::invalid_argument("unknown level " + std::to_string(level));
    LoadLevel(level_, level);
    base_.KeepMatrix();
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
    // The cells in the model and their corners: the loops below visit these, not the whole board.
    std::vector<int> present;
    present.reserve(At(grid_.ElementCount));
    std::vector<std::uint8_t> corner(nodes.size(), 0);
    for (int e = 1; e <= grid_.ElementCount; ++e) {
        const TElementRec& cell = elements[At(e)];
        if (cell.Kind == Empty) continue;
        present.push_back(e);
        for (const std::int32_t n : {cell.N1, cell.N2, cell.N3, cell.N4}) corner[At(n)] = 1;
    }

    // Parts: free nodes joined through the cells they share; a part is held when one of its cells
    // has a fixed corner.
    std::vector<int> parent(nodes.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (const int e : present) {
        const TElementRec& cell = elements[At(e)];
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
    for (const int e : present) {
        const TElementRec& cell = elements[At(e)];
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
    std::vector<int> solved_nodes;
    for (int n = 1; n <= grid_.NodeCount; ++n) {
        if (corner[At(n)] == 0 || !IsFree(nodes[At(n)].Kind)) continue;
        const int part = Find(parent, n);
        if (!held[At(part)]) {
            if (loaded[At(part)]) return result;
            continue;
        }
        solved_nodes.push_back(n);
    }
    // Equations of each node's three DOFs in a row, nodes first in node order, then renumbered in a
    // profile-reducing order.
    std::vector<int> equation(nodes.size(), -1);
    for (std::size_t k = 0; k < solved_nodes.size(); ++k) equation[At(solved_nodes[k])] = static_cast<int>(k) * kNodeDofs;
    const int equations = static_cast<int>(solved_nodes.size()) * kNodeDofs;
    std::vector<CornerEquations> cells;
    cells.reserve(present.size());
    for (const int e : present) {
        const TElementRec& cell = elements[At(e)];
        const CornerEquations corners{equation[At(cell.N1)], equation[At(cell.N2)], equation[At(cell.N3)],
                                      equation[At(cell.N4)]};
        if (corners == CornerEquations{-1, -1, -1, -1}) {
            bool resting = false;
            for (const std::int32_t n : {cell.N1, cell.N2, cell.N3, cell.N4}) resting = resting || IsFree(nodes[At(n)].Kind);
            if (resting && cell.Kind == Block) ++result.resting_cells;
            continue;
        }
        cells.push_back(corners);
    }
    if (equations == 0) return result;

    // Each node's neighbours, one slot for each of the eight directions on the board (so a node met
    // through several cells takes one slot); the ordering below does not depend on the slots' order.
    std::vector<std::array<int, 8>> neighbours(solved_nodes.size());
    for (auto& list : neighbours) list.fill(-1);
    for (const CornerEquations& corners : cells) {
        for (std::size_t a = 0; a < corners.size(); ++a) {
            for (std::size_t b = 0; b < corners.size(); ++b) {
                if (corners[a] < 0 || corners[b] < 0 || a == b) continue;
                neighbours[At(corners[a] / kNodeDofs)][At(kCornerDirection[a][b])] = corners[b] / kNodeDofs;
            }
        }
    }
    // A detailed analysis (or the first) orders the nodes afresh and becomes the base; the designs
    // after it, most a few cells away, keep its order, a new node right after its earliest
    // neighbour, so that the leading rows of their matrix are the base's and so is that part of
    // their factor.
    const bool rebase = detail != Detail::MaxDispOnly || base_place_.empty();
    std::vector<int> order;
    if (rebase) {
        order = ReverseCuthillMcKee(neighbours);
    } else {
        std::vector<std::pair<long, int>> keys;
        keys.reserve(solved_nodes.size());
        for (std::size_t k = 0; k < solved_nodes.size(); ++k) {
            long key = 2L * base_place_[At(solved_nodes[k])];
            if (key < 0) {
                key = std::numeric_limits<long>::max();
                for (const int m : neighbours[k]) {
                    if (m >= 0 && base_place_[At(solved_nodes[At(m)])] >= 0) key = std::min(key, 2L * base_place_[At(solved_nodes[At(m)])] + 1);
                }
            }
            keys.emplace_back(key, static_cast<int>(k));
        }
        std::sort(keys.begin(), keys.end());
        order.reserve(keys.size());
        for (const auto& [key, k] : keys) order.push_back(k);
    }
    std::vector<int> place_of(order.size());
    for (std::size_t place = 0; place < order.size(); ++place) place_of[At(order[place])] = static_cast<int>(place);
    for (const int n : solved_nodes) equation[At(n)] = place_of[At(equation[At(n)] / kNodeDofs)] * kNodeDofs;
    for (CornerEquations& corners : cells) {
        for (int& first : corners) {
            if (first >= 0) first = place_of[At(first / kNodeDofs)] * kNodeDofs;
        }
    }
    // Each node's block row starts at the earliest of its neighbours and itself.
    std::vector<int> first_node(neighbours.size());
    for (std::size_t k = 0; k < neighbours.size(); ++k) {
        int first = place_of[k];
        for (const int m : neighbours[k]) {
            if (m >= 0) first = std::min(first, place_of[At(m)]);
        }
        first_node[At(place_of[k])] = first;
    }
    last_equations_ = equations;
    if (rebase) {
        base_place_.assign(nodes.size(), -1);
        for (std::size_t place = 0; place < order.size(); ++place) base_place_[At(solved_nodes[At(order[place])])] = static_cast<int>(place);
    }
    SkylineLdlt& system = rebase ? base_ : trial_;
    system.Shape(std::move(first_node));
    for (const CornerEquations& corners : cells) {
        for (int na = 0; na < 4; ++na) {
            const int ea = corners[At(na)];
            for (int nb = 0; nb < 4; ++nb) {
                const int eb = corners[At(nb)];
                if (ea < 0 || eb < 0 || eb > ea) continue;
                system.BlockAt(ea / kNodeDofs, eb / kNodeDofs) += cell_.block<kNodeDofs, kNodeDofs>(Eigen::Index{na} * kNodeDofs, Eigen::Index{nb} * kNodeDofs);
            }
        }
    }
    last_factor_entries_ = system.Entries();
    if (!(rebase ? system.Factorise() : system.Factorise(base_))) return result;
    Eigen::VectorXd u = Eigen::VectorXd::Zero(equations);
    for (const int n : solved_nodes) {
        if (nodes[At(n)].Kind == Load) u(equation[At(n)] + 1) = section_.nodal_load;
    }
    system.Solve(u);
    if (!u.allFinite()) return result;
    result.solved = true;
    for (const int n : solved_nodes) {
        const double uz = std::fabs(u(equation[At(n)] + 1));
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
        for (int d = 0; d < kNodeDofs; ++d) result.displacement[At(n)][At(d)] = u(equation[At(n)] + d);
    }
    if (detail == Detail::Displacements || equation[At(result.max_node)] < 0) return result;

    // Adjoint of |u_z| at the node of MaxDisp.
    Eigen::VectorXd lambda = Eigen::VectorXd::Zero(equations);
    const int max_equation = equation[At(result.max_node)] + 1;
    lambda(max_equation) = u(max_equation) < 0.0 ? -1.0 : 1.0;
    system.Solve(lambda);
    // For a present cell the growth of MaxDisp when it goes; for an empty one, with the corners
    // the model has, minus the first-order gain when it comes.
    const auto node_value = [&](const Eigen::VectorXd& v, std::int32_t n, int d) {
        return equation[At(n)] < 0 ? 0.0 : v(equation[At(n)] + d);
    };
    result.removal_growth.assign(kCells + 1, 0.0);
    Eigen::Matrix<double, 4 * kNodeDofs, 1> ue;
    Eigen::Matrix<double, 4 * kNodeDofs, 1> le;
    for (int e = 1; e <= grid_.ElementCount; ++e) {
        const TElementRec& cell = elements[At(e)];
        const std::array<std::int32_t, 4> corners{cell.N1, cell.N2, cell.N3, cell.N4};
        for (int a = 0; a < 4 * kNodeDofs; ++a) {
            ue(a) = node_value(u, corners[At(a / kNodeDofs)], a % kNodeDofs);
            le(a) = node_value(lambda, corners[At(a / kNodeDofs)], a % kNodeDofs);
        }
        result.removal_growth[At(e)] = le.dot(cell_ * ue);
    }
    return result;
}

}  // namespace zorvant::par
