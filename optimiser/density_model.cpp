// The full board's structure: node kinds as the game derives them when every cell is painted.
#include "optimiser/density_model.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "optimiser/index.h"

namespace zorvant::par {

// Numbers the free nodes twice: first in node order, to describe the graph to FillReducingOrder,
// then by their place in the order it returns. The assembly and the symbolic analysis must come
// after the second numbering, as both are tied to it.
DensityModel::DensityModel(const StructureModel& model) : model_(model) {
    Design full;
    for (int e = 1; e <= kCells; ++e) {
        if (!model.IsLevelCell(e)) {
            full.block[At(e)] = 1;
            design_cells_.push_back(e);
        }
    }
    const GridModel grid = model.Kinds(full);
    // Nodes in node order first, then renumbered in a fill-reducing elimination order.
    std::vector<int> free_nodes;
    equation_.assign(grid.Nodes.size(), -1);
    for (int n = 1; n <= grid.NodeCount; ++n) {
        const std::int32_t kind = grid.Nodes[At(n)].Kind;
        // Nodes of any other kind keep -1 and count as held.
        if (kind != Block && kind != Load) continue;
        equation_[At(n)] = static_cast<int>(free_nodes.size()) * kNodeDofs;
        free_nodes.push_back(n);
    }
    // Captures by reference, so each call reads equation_ as it stands: the first gives the
    // provisional numbering, the second the final one.
    const auto cells_in_numbering = [&] {
        std::vector<CornerEquations> cells;
        for (int e = 1; e <= grid.ElementCount; ++e) {
            const TElementRec& cell = grid.Elements[At(e)];
            cells.push_back({equation_[At(cell.N1)], equation_[At(cell.N2)], equation_[At(cell.N3)], equation_[At(cell.N4)]});
        }
        return cells;
    };
    const std::vector<int> order = FillReducingOrder(static_cast<int>(free_nodes.size()), cells_in_numbering());
    for (std::size_t place = 0; place < order.size(); ++place) {
        // order[place] is an index into free_nodes from the first numbering. If order[0] is 7, the
        // eighth free node gets equations 0 to 2.
        const int n = free_nodes[At(order[place])];
        equation_[At(n)] = static_cast<int>(place) * kNodeDofs;
        // uz is the second of a node's three kept DOFs (ux, uz, ry), hence the + 1.
        if (grid.Nodes[At(n)].Kind == Load) load_equations_.push_back(equation_[At(n)] + 1);
    }
    equations_ = static_cast<int>(free_nodes.size()) * kNodeDofs;
    for (int e = 1; e <= grid.ElementCount; ++e) {
        cell_element_.push_back(e);
        const TElementRec& cell = grid.Elements[At(e)];
        cell_nodes_.push_back({cell.N1, cell.N2, cell.N3, cell.N4});
    }
    assembly_ = std::make_unique<CellAssembly>(equations_, cells_in_numbering());
    // The values are still zero here; the analysis serves for the pattern, and Solve brings the
    // numbers.
    cholesky_.Analyse(assembly_->Matrix(), kNodeDofs);
}

// One factorisation serves two solves: the displacements under the load, then an adjoint vector
// for the node that moves most. From these two vectors the gradient for every cell follows without
// another solve.
DensityModel::Response DensityModel::Solve(const std::vector<double>& weight, double counted_weight) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<double> cell_weight(cell_element_.size());
    for (std::size_t c = 0; c < cell_element_.size(); ++c) cell_weight[c] = weight[At(cell_element_[c])];
    assembly_->Fill(model_.Cell(), cell_weight);
    if (!cholesky_.Factorise(assembly_->Matrix())) throw std::runtime_error("the weighted board is not positive definite");
    Eigen::VectorXd u = Eigen::VectorXd::Zero(equations_);
    for (const int eq : load_equations_) u(eq) = model_.Section().nodal_load;
    cholesky_.Solve(u);

    std::vector<std::uint8_t> counted(equation_.size(), 0);
    for (std::size_t c = 0; c < cell_element_.size(); ++c) {
        if (cell_weight[c] < counted_weight) continue;
        for (const int n : cell_nodes_[c]) counted[At(n)] = 1;
    }
    Response response;
    int max_equation = -1;
    for (std::size_t n = 1; n < equation_.size(); ++n) {
        if (equation_[n] < 0 || counted[n] == 0) continue;
        const double uz = std::fabs(u(equation_[n] + 1));
        // The second test takes the first counted node even if it does not move, so that
        // max_equation is set. Among equal displacements the lowest node number wins.
        if (uz > response.max_disp || max_equation < 0) {
            response.max_disp = uz;
            response.max_node = static_cast<int>(n);
            max_equation = equation_[n] + 1;
        }
    }
    Eigen::VectorXd lambda = Eigen::VectorXd::Zero(equations_);
    // The adjoint load is the derivative of |uz| at that node: -1 where uz is negative, so that
    // the gradient belongs to the magnitude.
    lambda(max_equation) = u(max_equation) < 0.0 ? -1.0 : 1.0;
    cholesky_.Solve(lambda);
    response.gradient.assign(kCells + 1, 0.0);
    Eigen::Matrix<double, 4 * kNodeDofs, 1> ue;
    Eigen::Matrix<double, 4 * kNodeDofs, 1> le;
    for (std::size_t c = 0; c < cell_element_.size(); ++c) {
        const CornerEquations& corners = assembly_->Cells()[c];
        for (int a = 0; a < 4 * kNodeDofs; ++a) {
            const int g = LocalEquation(corners, a);
            ue(a) = g < 0 ? 0.0 : u(g);
            le(a) = g < 0 ? 0.0 : lambda(g);
        }
        // The stiffness is linear in each weight, so its derivative is the unweighted cell matrix,
        // and a cell of weight 0 still gets a gradient.
        response.gradient[At(cell_element_[c])] = -le.dot(model_.Cell() * ue);
    }
    // The span also includes the assembly and the gradient loop. When the factorisation throws,
    // the time of the previous Solve remains.
    last_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return response;
}

}  // namespace zorvant::par
