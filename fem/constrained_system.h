// The equations under equalDOF ties or the Penalty and Lagrange handlers: assembled from triplets
// into a general sparse matrix. Transformation (and Plain with ties) eliminates fixed and imposed
// DOFs and gives a tied DOF its retained DOF's equation; Penalty keeps every DOF and adds stiff
// springs alpha for each constraint; Lagrange adds one multiplier equation per constraint.
#pragma once

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>
#include <memory>
#include <vector>

#include "fem/analysis_options.h"
#include "fem/equation_system.h"
#include "fem/model.h"

namespace fem {

class ConstrainedSystem final : public EquationSystem {
public:
    using Matrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

    // Throws when the ties contradict the fixities (a tied DOF that is also fixed or imposed).
    // With messages (an analysis), parts that carry no load are left out at rest and noted there.
    ConstrainedSystem(const Model& model, const ConstraintSettings& settings, std::ostream* messages = nullptr);

    Eigen::Index Size() const override { return size_; }
    int Equation(std::size_t node, int dof) const override;
    bool Factorise(std::ostream& messages) override;
    Eigen::VectorXd Solve(const Eigen::VectorXd& rhs) const override;
    void SetTime(double time, TrialState& state) const override;
    Eigen::VectorXd Unbalance(const TrialState& state) const override;
    void Apply(const Eigen::VectorXd& increment, TrialState& state) const override;

    // The elements' tangent with the constraints' terms, both triangles (after Factorise or Assemble).
    const Matrix& Assemble();
    // The equation of each DOF of each node (node * 6 + dof), -1 when it has none.
    const std::vector<int>& DofEquations() const { return equation_of_dof_; }
    // The DOF that owns each displacement equation.
    std::size_t DofOfEquation(int equation) const { return dof_of_equation_[static_cast<std::size_t>(equation)]; }

private:
    struct SinglePoint {
        std::size_t dof = 0;   // node * 6 + dof
        bool fixed = true;     // imposed by a pattern when false
    };
    struct MultiPoint {
        std::size_t constrained = 0;
        std::size_t retained = 0;
    };

    struct LooseDof {
        std::size_t dof = 0;  // node * 6 + dof
        bool unheld = false;  // nothing gives it any stiffness
    };

    // Imposed value of each DOF at the time (fixed ones 0).
    std::vector<double> ImposedValues(double time) const;
    // The elements' tangent with the constraints' terms: multiplier equations, or springs alpha.
    Matrix Build(bool multipliers, double alpha_sp, double alpha_mp) const;
    // Factorises a symmetric matrix of the displacement equations into ldlt; the DOFs whose pivot
    // vanishes against their diagonal (none when it is stable).
    std::vector<LooseDof> FactoriseSymmetric(const Matrix& matrix, Eigen::SimplicialLDLT<Matrix, Eigen::Lower>& ldlt) const;

    const Model& model_;
    ConstraintSettings settings_;
    bool keeps_every_dof_ = false;           // Penalty and Lagrange
    Eigen::Index size_ = 0;
    Eigen::Index displacement_equations_ = 0;
    std::vector<int> equation_of_dof_;
    std::vector<std::size_t> dof_of_equation_;
    std::vector<std::size_t> root_of_dof_;   // a tied DOF follows this one (itself when not tied)
    std::vector<SinglePoint> single_points_;
    std::vector<MultiPoint> multi_points_;
    Matrix matrix_;
    std::unique_ptr<Eigen::SimplicialLDLT<Matrix, Eigen::Lower>> ldlt_;
    std::unique_ptr<Eigen::SparseLU<Matrix>> lu_;
};

}  // namespace fem
