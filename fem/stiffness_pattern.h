// Which entries of the stiffness can be non-zero and where each free equation is eliminated: both
// follow from the elements' nodes alone, so they are found once and every assembly fills in values.
#pragma once

#include <Eigen/SparseCore>
#include <vector>

#include "fem/dof_numbering.h"
#include "fem/model.h"

namespace fem {

using SparseMatrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

class StiffnessPattern {
public:
    // Elimination order on the graph of the nodes (whose DOFs stay together), a third the size of
    // the DOF graph: nested dissection or approximate minimum degree, whichever leaves less work.
    StiffnessPattern(const Model& model, const DofNumbering& numbering);

    // The lower triangle (diagonal always included) in elimination order, all values zero, put in
    // `lower`. The pattern hands it over, once: it keeps no copy of the structure.
    void TakeEmptyMatrix(SparseMatrix& lower);

    // Adds every element's current tangent stiffness into `lower`, the matrix TakeEmptyMatrix() gave.
    void Assemble(const Model& model, SparseMatrix& lower) const;

    // First place of each node's equations in elimination order, then the number of equations.
    std::vector<Eigen::Index> NodeBlocks() const { return {first_place_in_order_.begin(), first_place_in_order_.end()}; }

    // Elimination place of an equation and back.
    int Place(int equation) const { return place_of_equation_[static_cast<std::size_t>(equation)]; }
    int Equation(int place) const { return equation_at_place_[static_cast<std::size_t>(place)]; }

private:
    std::vector<int> place_of_dof_;          // node * kDofsPerNode + dof -> place, -1 when constrained
    std::vector<int> place_of_equation_;
    std::vector<int> equation_at_place_;
    std::vector<int> dof_at_place_;
    std::vector<std::size_t> node_in_order_;  // nodes with equations, in elimination order
    std::vector<int> first_place_in_order_;   // their first places, one past the end last
    SparseMatrix empty_;  // until it is taken
    std::vector<int> element_start_;  // elements at each node, node by node
    std::vector<int> node_elements_;
};

}  // namespace fem
