// Equation numbers of the free DOFs ("constraints Plain": fixed and imposed DOFs are left out, and so
// are the DOFs of parts that stay at rest).
#pragma once

#include <cstddef>
#include <vector>

#include "fem/model.h"

namespace fem {

struct DofRef {
    std::size_t node = 0;
    int dof = 0;  // 0-based
};

class DofNumbering {
public:
    static constexpr int kConstrained = -1;

    // node_at_rest (by node index, or empty): nodes whose DOFs get no equation either.
    explicit DofNumbering(const Model& model, const std::vector<bool>& node_at_rest = {});

    // kConstrained for a fixed, imposed or resting DOF.
    int Equation(std::size_t node, int dof) const { return equations_[node * kDofsPerNode + static_cast<std::size_t>(dof)]; }
    std::size_t Count() const { return owners_.size(); }
    DofRef Owner(int equation) const { return owners_[static_cast<std::size_t>(equation)]; }

private:
    std::vector<int> equations_;
    std::vector<DofRef> owners_;
};

}  // namespace fem
