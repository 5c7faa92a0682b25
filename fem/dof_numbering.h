// Equation numbers of the free DOFs ("constraints Plain": fixed and imposed DOFs are left out).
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

    explicit DofNumbering(const Model& model);

    // kConstrained for a fixed or imposed DOF.
    int Equation(std::size_t node, int dof) const { return equations_[node * kDofsPerNode + static_cast<std::size_t>(dof)]; }
    std::size_t Count() const { return owners_.size(); }
    DofRef Owner(int equation) const { return owners_[static_cast<std::size_t>(equation)]; }

private:
    std::vector<int> equations_;
    std::vector<DofRef> owners_;
};

}  // namespace fem
