// constraints Plain: fixed and imposed DOFs leave the equations, and so do parts that nothing loads
// (they stay at rest); the stiffness of the rest is factorised with the checks that name what
// nothing holds or what cannot be solved.
#pragma once

#include <string>

#include "fem/dof_numbering.h"
#include "fem/equation_system.h"
#include "fem/model.h"
#include "fem/model_parts.h"
#include "fem/stiffness_matrix.h"

namespace fem {

class PlainSystem final : public EquationSystem {
public:
    // Notes the parts that stay at rest on messages.
    PlainSystem(const Model& model, std::ostream& messages);

    Eigen::Index Size() const override { return static_cast<Eigen::Index>(numbering_.Count()); }
    int Equation(std::size_t node, int dof) const override { return numbering_.Equation(node, dof); }
    bool Factorise(std::ostream& messages) override;
    Eigen::VectorXd Solve(const Eigen::VectorXd& rhs) const override { return factor_.Solve(rhs); }
    void SetTime(double time, TrialState& state) const override;
    Eigen::VectorXd Unbalance(const TrialState& state) const override;
    void Apply(const Eigen::VectorXd& increment, TrialState& state) const override;

private:
    const Model& model_;
    RestingParts resting_;
    DofNumbering numbering_;
    FactorisedStiffness factor_;
};

// Words for a node and a DOF in the analysis's messages.
std::string NodeWords(const Node& node);
std::string DofWords(int dof);
// The note that parts carrying no load stay at rest (nothing when there are none).
void ReportResting(const RestingParts& resting, std::ostream& messages);

}  // namespace fem
