// Triplet assembly, then one sparse LDL^T; each pivot is compared with the diagonal it started from.
#include "fem/stiffness_matrix.h"

#include <cmath>

#include "fem/fem_error.h"

namespace fem {

SparseMatrix AssembleStiffness(const Model& model, const DofNumbering& numbering) {
    std::vector<Eigen::Triplet<double, int>> triplets;
    std::vector<int> equations;
    std::size_t room = 0;
    for (const auto& element : model.Elements()) {
        std::size_t free = 0;
        for (const std::size_t node : element->Nodes()) {
            for (int d = 0; d < kDofsPerNode; ++d) free += numbering.Equation(node, d) != DofNumbering::kConstrained;
        }
        room += free * (free + 1) / 2;
    }
    triplets.reserve(room);
    for (const auto& element : model.Elements()) {
        const auto nodes = element->Nodes();
        equations.clear();
        for (const std::size_t node : nodes) {
            for (int d = 0; d < kDofsPerNode; ++d) equations.push_back(numbering.Equation(node, d));
        }
        const Eigen::Ref<const Eigen::MatrixXd> k = element->TangentStiffness();
        for (std::size_t col = 0; col < equations.size(); ++col) {
            const int c = equations[col];
            if (c == DofNumbering::kConstrained) continue;
            for (std::size_t row = 0; row < equations.size(); ++row) {
                const int r = equations[row];
                if (r < c) continue;  // also skips constrained rows (-1)
                const double value = k(static_cast<Eigen::Index>(row), static_cast<Eigen::Index>(col));
                if (value != 0.0) triplets.emplace_back(r, c, value);
            }
        }
    }
    const auto size = static_cast<int>(numbering.Count());
    SparseMatrix lower(size, size);
    lower.setFromTriplets(triplets.begin(), triplets.end());
    return lower;
}

namespace {

// Elimination order of the equations: the nodes in minimum-degree order, each node's DOFs together.
Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> NodeBlockOrdering(const SparseMatrix& lower,
                                                                             const DofNumbering& numbering) {
    const auto size = static_cast<int>(numbering.Count());
    // Nodes that carry equations, numbered densely.
    std::vector<int> group(numbering.Count());
    std::vector<int> dense_node;
    {
        std::size_t previous = static_cast<std::size_t>(-1);
        for (int e = 0; e < size; ++e) {
            const std::size_t node = numbering.Owner(e).node;
            if (node != previous) dense_node.push_back(e);
            group[static_cast<std::size_t>(e)] = static_cast<int>(dense_node.size()) - 1;
            previous = node;
        }
    }
    const auto groups = static_cast<int>(dense_node.size());
    std::vector<Eigen::Triplet<double, int>> links;
    links.reserve(static_cast<std::size_t>(lower.nonZeros()));
    for (int col = 0; col < lower.outerSize(); ++col) {
        for (SparseMatrix::InnerIterator it(lower, col); it; ++it) {
            links.emplace_back(group[static_cast<std::size_t>(it.row())], group[static_cast<std::size_t>(col)], 1.0);
        }
    }
    SparseMatrix node_graph(groups, groups);
    node_graph.setFromTriplets(links.begin(), links.end());
    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> node_order;  // place -> node
    Eigen::AMDOrdering<int>()(node_graph, node_order);

    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> ordering(size);
    int place = 0;
    for (int i = 0; i < groups; ++i) {
        const int node = node_order.indices()(i);
        for (int e = dense_node[static_cast<std::size_t>(node)]; e < size && group[static_cast<std::size_t>(e)] == node; ++e) {
            ordering.indices()(e) = place++;
        }
    }
    return ordering;
}

}  // namespace

Eigen::VectorXd FactorisedStiffness::Solve(const Eigen::VectorXd& rhs) const {
    Eigen::VectorXd permuted = ordering_ * rhs;
    ldlt_.SolveInPlace(permuted);
    return ordering_.inverse() * permuted;
}

std::vector<LooseEquation> FactorisedStiffness::Factorise(const SparseMatrix& lower, const DofNumbering& numbering) {
    std::vector<LooseEquation> loose;
    const Eigen::VectorXd diagonal = lower.diagonal();
    // A DOF without any stiffness is named directly; the factorisation would only stop at it.
    for (Eigen::Index i = 0; i < diagonal.size(); ++i) {
        if (!(diagonal(i) > 0.0)) loose.push_back({static_cast<int>(i), 0.0});
    }
    if (!loose.empty()) return loose;

    ordering_ = NodeBlockOrdering(lower, numbering);
    SparseMatrix permuted(lower.rows(), lower.cols());
    permuted.selfadjointView<Eigen::Lower>() = lower.selfadjointView<Eigen::Lower>().twistedBy(ordering_);
    ldlt_.Analyse(permuted);
    const bool stopped = !ldlt_.Factorise(permuted);
    const Eigen::VectorXd& pivots = ldlt_.Pivots();
    // Pivot k belongs to the original equation the ordering moved to place k.
    const Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> places = ordering_.inverse();
    const auto& original = places.indices();
    for (Eigen::Index k = 0; k < ldlt_.PivotCount(); ++k) {
        const int equation = original(k);
        const double ratio = pivots(k) / diagonal(equation);
        if (!(ratio > kLoosePivotRatio)) loose.push_back({equation, ratio});
        if (stopped && pivots(k) == 0.0) break;
    }
    if (stopped && loose.empty()) throw FemError("the sparse factorisation of the stiffness matrix failed");
    return loose;
}

}  // namespace fem
