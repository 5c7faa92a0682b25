// Equation maps, triplet assembly and the two factorisations (LDL^T when the matrix is definite,
// LU for the indefinite Lagrange system) of the general constraint handlers.
#include "fem/constrained_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "fem/applied_loads.h"
#include "fem/fem_error.h"
#include "fem/model_parts.h"
#include "fem/plain_system.h"

namespace fem {

namespace {

// Numbers the free displacements of a model, builds the sparse tangent matrix over those equations
// and solves for increments. The constructor settles the maps from each DOF to its root and its
// equation, and the later methods index through them. Factorise must have returned true before
// Solve is used. In a step SetTime comes first, because it places the imposed displacements and
// sizes the multipliers that Unbalance then reads; Solve turns that unbalance into an increment,
// and Apply adds it to the state.
constexpr double kLoosePivot = 1e-10;
constexpr std::size_t kNamed = 6;  // loose DOFs named in the message; the rest are counted

std::string DofName(const Model& model, std::size_t dof) {
    return "DOF " + std::to_string(dof % kDofsPerNode + 1) + " of node " + std::to_string(model.Nodes()[dof / kDofsPerNode].tag);
}

}  // namespace

ConstrainedSystem::ConstrainedSystem(const Model& model, const ConstraintSettings& settings, std::ostream* messages)
    : model_(model),
      settings_(settings),
      keeps_every_dof_(settings.handler == ConstraintHandler::Penalty || settings.handler == ConstraintHandler::Lagrange) {
    const std::size_t dofs = model.Nodes().size() * kDofsPerNode;
    std::vector<bool> fixed(dofs, false);
    std::vector<bool> imposed(dofs, false);
    for (std::size_t n = 0; n < model.Nodes().size(); ++n) {
        for (std::size_t d = 0; d < kDofsPerNode; ++d) fixed[n * kDofsPerNode + d] = model.Nodes()[n].fixed[d];
    }
    for (const LoadPattern& pattern : model.Patterns()) {
        for (const ImposedDisplacement& value : pattern.imposed) imposed[value.node * kDofsPerNode + static_cast<std::size_t>(value.dof)] = true;
    }
    root_of_dof_.resize(dofs);
    for (std::size_t i = 0; i < dofs; ++i) root_of_dof_[i] = i;
    // A resting part's DOFs are all held at 0: no equations, no constraint terms.
    std::vector<bool> resting(model.Nodes().size(), false);
    if (messages != nullptr) {
        const RestingParts parts = FindRestingParts(model);
        ReportResting(parts, *messages);
        resting = parts.node_at_rest;
        resting.resize(model.Nodes().size(), false);
    }
    const auto at_rest = [&resting](std::size_t dof) { return static_cast<bool>(resting[dof / kDofsPerNode]); };
    for (const EqualDof& tie : model.EqualDofs()) {
        if (resting[tie.constrained]) continue;
        for (const int d : tie.dofs) {
            const std::size_t c = tie.constrained * kDofsPerNode + static_cast<std::size_t>(d);
            const std::size_t r = tie.retained * kDofsPerNode + static_cast<std::size_t>(d);
            if (fixed[c] || imposed[c]) {
                throw FemError(DofName(model, c) + " is tied by equalDOF to node " +
                               std::to_string(model.Nodes()[tie.retained].tag) +
                               " but also fixed or given a displacement; constrain the retained node instead");
            }
            if (root_of_dof_[c] != c) throw FemError(DofName(model, c) + " is tied by equalDOF more than once");
            // With every DOF kept, the tie becomes a matrix term and the root map stays the
            // identity; otherwise the tie lives only in the root map.
            if (keeps_every_dof_) {
                multi_points_.push_back({c, r});
            } else {
                root_of_dof_[c] = r;
            }
        }
    }
    // Follow chains of ties to the DOF that is not tied itself; a cycle has no such DOF.
    for (std::size_t i = 0; i < dofs; ++i) {
        std::size_t root = i;
        for (std::size_t step = 0; root_of_dof_[root] != root; ++step) {
            // A chain without a loop visits each DOF at most once, so more steps than there are
            // DOFs proves a cycle.
            if (step > dofs) throw FemError("equalDOF ties form a closed loop at " + DofName(model, i));
            root = root_of_dof_[root];
        }
        // Writing the result back flattens the chain: with 7 tied to 13 and 13 tied to 19, DOF 7
        // now points straight at 19. The lookups below rely on one hop reaching the end.
        root_of_dof_[i] = root;
    }

    equation_of_dof_.assign(dofs, -1);
    for (std::size_t i = 0; i < dofs; ++i) {
        if (at_rest(i)) continue;
        if (keeps_every_dof_) {
            if (fixed[i] || imposed[i]) single_points_.push_back({i, fixed[i]});
        } else if (root_of_dof_[i] != i || fixed[i] || imposed[i]) {
            continue;
        }
        equation_of_dof_[i] = static_cast<int>(dof_of_equation_.size());
        dof_of_equation_.push_back(i);
    }
    // A tied DOF takes over its root's number, or -1 when the root is fixed or imposed. Updating
    // in place works because a root refers to itself and so keeps its value.
    for (std::size_t i = 0; i < dofs; ++i) equation_of_dof_[i] = equation_of_dof_[root_of_dof_[i]];
    displacement_equations_ = static_cast<Eigen::Index>(dof_of_equation_.size());
    size_ = displacement_equations_;
    if (settings.handler == ConstraintHandler::Lagrange) {
        // Multiplier equations follow the displacement ones, single points before multi points;
        // Build and Unbalance count through them in that same order.
        size_ += static_cast<Eigen::Index>(single_points_.size() + multi_points_.size());
    }
}

int ConstrainedSystem::Equation(std::size_t node, int dof) const {
    const std::size_t i = node * kDofsPerNode + static_cast<std::size_t>(dof);
    // A tied DOF moves with its retained DOF but has no equation of its own to control.
    return root_of_dof_[i] == i ? equation_of_dof_[i] : -1;
}

std::vector<double> ConstrainedSystem::ImposedValues(double time) const {
    std::vector<double> values(equation_of_dof_.size(), 0.0);
    for (const auto& [index, value] : TargetsAt(model_, time).imposed) values[index] = value;
    return values;
}

const ConstrainedSystem::Matrix& ConstrainedSystem::Assemble() {
    matrix_ = Build(settings_.handler == ConstraintHandler::Lagrange, settings_.alpha_sp, settings_.alpha_mp);
    return matrix_;
}

// Collects one triplet per contribution and lets setFromTriplets sum those that share a place.
// That summing adds the element matrices together, and also merges a tied DOF's stiffness into its
// retained DOF, because both carry the same equation number.
ConstrainedSystem::Matrix ConstrainedSystem::Build(bool multipliers, double alpha_sp, double alpha_mp) const {
    std::vector<Eigen::Triplet<double, int>> entries;
    for (const auto& element : model_.Elements()) {
        const auto nodes = element->Nodes();
        const Eigen::Ref<const Eigen::MatrixXd> k = element->TangentStiffness();
        for (std::size_t a = 0; a < nodes.size() * kDofsPerNode; ++a) {
            const int row = equation_of_dof_[nodes[a / kDofsPerNode] * kDofsPerNode + a % kDofsPerNode];
            if (row < 0) continue;
            for (std::size_t b = 0; b < nodes.size() * kDofsPerNode; ++b) {
                const int column = equation_of_dof_[nodes[b / kDofsPerNode] * kDofsPerNode + b % kDofsPerNode];
                // Columns of eliminated DOFs are dropped here; the effect of their imposed
                // displacements reaches the equations through the internal forces in Unbalance.
                if (column < 0) continue;
                entries.emplace_back(row, column, k(static_cast<Eigen::Index>(a), static_cast<Eigen::Index>(b)));
            }
        }
    }
    auto multiplier = static_cast<int>(displacement_equations_);
    for (const SinglePoint& sp : single_points_) {
        const int e = equation_of_dof_[sp.dof];
        if (multipliers) {
            // The coupling is written on both sides of the diagonal and the multiplier's own
            // diagonal gets no entry, which keeps the matrix symmetric but makes it indefinite.
            entries.emplace_back(e, multiplier, alpha_sp);
            entries.emplace_back(multiplier, e, alpha_sp);
            ++multiplier;
        } else {
            entries.emplace_back(e, e, alpha_sp);
        }
    }
    for (const MultiPoint& mp : multi_points_) {
        const int c = equation_of_dof_[mp.constrained];
        const int r = equation_of_dof_[mp.retained];
        if (multipliers) {
            for (const auto& [e, sign] : {std::pair{c, 1.0}, std::pair{r, -1.0}}) {
                entries.emplace_back(e, multiplier, sign * alpha_mp);
                entries.emplace_back(multiplier, e, sign * alpha_mp);
            }
            ++multiplier;
        } else {
            // These four entries are a spring between the two DOFs: equal displacements produce no
            // force, so only a difference is resisted.
            entries.emplace_back(c, c, alpha_mp);
            entries.emplace_back(r, r, alpha_mp);
            entries.emplace_back(c, r, -alpha_mp);
            entries.emplace_back(r, c, -alpha_mp);
        }
    }
    // The stability check under Lagrange builds without multipliers although size_ counts them, so
    // the dimension follows the argument and not the handler.
    const Eigen::Index size = multipliers ? size_ : displacement_equations_;
    Matrix matrix(size, size);
    matrix.setFromTriplets(entries.begin(), entries.end());
    return matrix;
}

// Returns the suspect DOFs so that the caller can name them; an empty result means ldlt is ready
// for solving. The rows must be displacement equations only, because each is translated back
// through dof_of_equation_, which has no entry for multipliers.
std::vector<ConstrainedSystem::LooseDof> ConstrainedSystem::FactoriseSymmetric(const Matrix& matrix,
                                                                               Eigen::SimplicialLDLT<Matrix, Eigen::Lower>& ldlt) const {
    const Eigen::VectorXd diagonal = matrix.diagonal();
    const auto size = static_cast<std::size_t>(matrix.cols());
    // DOFs without any stiffness are named directly: the factorisation would only stop at the first.
    std::vector<LooseDof> loose;
    for (std::size_t e = 0; e < size; ++e) {
        if (!(diagonal(static_cast<Eigen::Index>(e)) > 0.0)) loose.push_back({dof_of_equation_[e], true});
    }
    if (!loose.empty()) return loose;
    ldlt.compute(matrix);
    const Eigen::VectorXd& pivots = ldlt.vectorD();
    const auto& order = ldlt.permutationP().indices();  // equation -> elimination place
    std::vector<std::size_t> equation_at(size);
    // The pivots come in elimination order, so the permutation is inverted to find whose pivot
    // each is: order(2) = 0 puts equation 2 at place 0.
    for (std::size_t e = 0; e < size; ++e) equation_at[static_cast<std::size_t>(order(static_cast<Eigen::Index>(e)))] = e;
    // A failed factorisation stopped at an exactly zero pivot; the pivots after it were never formed.
    for (std::size_t place = 0; place < size; ++place) {
        const std::size_t e = equation_at[place];
        const double pivot = pivots(static_cast<Eigen::Index>(place));
        // A pivot is what remains of a DOF's stiffness once the DOFs eliminated before it are free
        // to follow. It is judged against its own diagonal because translations and rotations have
        // different units: with a diagonal of 1e6, a pivot at or below 1e-4 counts as loose.
        if (!(pivot > kLoosePivot * diagonal(static_cast<Eigen::Index>(e)))) loose.push_back({dof_of_equation_[e], false});
        if (ldlt.info() != Eigen::Success && pivot == 0.0) break;
    }
    if (ldlt.info() != Eigen::Success && loose.empty()) throw FemError("the sparse factorisation of the stiffness matrix failed");
    return loose;
}

bool ConstrainedSystem::Factorise(std::ostream& messages) {
    Assemble();
    // Every DOF fixed, tied or at rest: there is nothing to factorise (and LU cannot take an empty matrix).
    if (size_ == 0) return true;
    std::vector<LooseDof> loose;
    if (settings_.handler == ConstraintHandler::Lagrange) {
        // The multipliers make the matrix indefinite, and LU finds no zero pivot in a part that can move
        // (round-off leaves a tiny one): the stability is that of the elements' stiffness with each
        // constraint as a spring as stiff as the stiffest DOF, which is symmetric and factorised as above.
        double scale = 0.0;
        for (const auto& element : model_.Elements()) scale = std::max(scale, element->TangentStiffness().diagonal().cwiseAbs().maxCoeff());
        if (!(scale > 0.0)) scale = 1.0;  // no element stiffness: the constraints alone must hold every DOF
        Eigen::SimplicialLDLT<Matrix, Eigen::Lower> springs;
        loose = FactoriseSymmetric(Build(false, scale, scale), springs);
        if (loose.empty()) {
            lu_ = std::make_unique<Eigen::SparseLU<Matrix>>();
            lu_->compute(matrix_);
            // When LU fails here the list is still empty, which selects the message about
            // multiplier equations below.
            if (lu_->info() == Eigen::Success) return true;
        }
    } else {
        ldlt_ = std::make_unique<Eigen::SimplicialLDLT<Matrix, Eigen::Lower>>();
        loose = FactoriseSymmetric(matrix_, *ldlt_);
        if (loose.empty()) return true;
    }
    messages << "analyze: the structure is unstable: part of it can move freely, because it is not connected to any "
                "fixed (supported) node, or a node can move in a direction in which nothing gives it stiffness.";
    if (loose.empty()) {
        messages << " The stiffness with the constraints' multiplier equations is singular.";
    } else {
        messages << " Loose:";
    }
    for (std::size_t i = 0; i < loose.size() && i < kNamed; ++i) {
        messages << "\n  " << NodeWords(model_.Nodes()[loose[i].dof / kDofsPerNode]) << ", "
                 << DofWords(static_cast<int>(loose[i].dof % kDofsPerNode))
                 << (loose[i].unheld ? ": no element gives it any stiffness" : "");
    }
    if (loose.size() > kNamed) messages << "\n  and " << loose.size() - kNamed << " more";
    messages << "\nAdd supports or connect that part to the supported structure. Nothing was computed.\n";
    return false;
}

// Needs a successful Factorise unless there are no equations: then no factor exists, and the empty
// right-hand side is also the answer. The LU pointer is set only under Lagrange, so its presence
// selects the solver.
Eigen::VectorXd ConstrainedSystem::Solve(const Eigen::VectorXd& rhs) const {
    if (size_ == 0) return rhs;
    if (lu_) return lu_->solve(rhs);
    return ldlt_->solve(rhs);
}

void ConstrainedSystem::SetTime(double time, TrialState& state) const {
    state.time = time;
    // Multipliers are cleared only when their number does not fit; otherwise they carry over from
    // the state passed in as the starting point.
    if (state.multipliers.size() != size_ - displacement_equations_) {
        state.multipliers = Eigen::VectorXd::Zero(size_ - displacement_equations_);
    }
    // Keeping every DOF, only resting DOFs lack an equation (they stay at 0): imposed values enter
    // through the constraints' terms. Eliminating, a DOF without an equation takes its imposed value.
    const std::vector<double> imposed = keeps_every_dof_ ? std::vector<double>(equation_of_dof_.size(), 0.0) : ImposedValues(time);
    for (std::size_t i = 0; i < equation_of_dof_.size(); ++i) {
        // Looking up the root lets a tied DOF follow an imposed retained one: if 7 is tied to 13
        // and 13 is imposed at 0.02, both become 0.02.
        if (equation_of_dof_[i] < 0) state.displacements(static_cast<Eigen::Index>(i)) = imposed[root_of_dof_[i]];
    }
}

// The residual that Solve takes as right-hand side: loads less internal forces, gathered by
// equation, with the constraint terms added when every DOF is kept. SetTime must have run on the
// state, because the time and the multipliers are read from it.
Eigen::VectorXd ConstrainedSystem::Unbalance(const TrialState& state) const {
    const Eigen::VectorXd all = TargetsAt(model_, state.time).forces - InternalForces(model_, state.displacements);
    Eigen::VectorXd unbalance = Eigen::VectorXd::Zero(size_);
    for (std::size_t i = 0; i < equation_of_dof_.size(); ++i) {
        // Adding instead of assigning sums the forces of a retained DOF and those tied to it; what
        // falls on DOFs without an equation is left out.
        if (equation_of_dof_[i] >= 0) unbalance(equation_of_dof_[i]) += all(static_cast<Eigen::Index>(i));
    }
    if (!keeps_every_dof_) return unbalance;
    const std::vector<double> imposed = ImposedValues(state.time);
    const bool lagrange = settings_.handler == ConstraintHandler::Lagrange;
    Eigen::Index multiplier = displacement_equations_;
    for (const SinglePoint& sp : single_points_) {
        const int e = equation_of_dof_[sp.dof];
        const double gap = imposed[sp.dof] - state.displacements(static_cast<Eigen::Index>(sp.dof));
        if (lagrange) {
            unbalance(e) -= settings_.alpha_sp * state.multipliers(multiplier - displacement_equations_);
            // Build's row for this constraint is alpha_sp times the displacement increment, so
            // with alpha_sp times the gap on the right the next solve closes the gap.
            unbalance(multiplier++) = settings_.alpha_sp * gap;
        } else {
            unbalance(e) += settings_.alpha_sp * gap;
        }
    }
    for (const MultiPoint& mp : multi_points_) {
        const int c = equation_of_dof_[mp.constrained];
        const int r = equation_of_dof_[mp.retained];
        const double gap = state.displacements(static_cast<Eigen::Index>(mp.retained)) -
                           state.displacements(static_cast<Eigen::Index>(mp.constrained));
        if (lagrange) {
            const double force = settings_.alpha_mp * state.multipliers(multiplier - displacement_equations_);
            unbalance(c) -= force;
            unbalance(r) += force;
            unbalance(multiplier++) = settings_.alpha_mp * gap;
        } else {
            // With the retained DOF at 0.03, the constrained one at 0.01 and alpha_mp = 1e6, the
            // gap is 0.02 and the spring adds 2e4 to the constrained equation and takes 2e4 from
            // the retained one.
            unbalance(c) += settings_.alpha_mp * gap;
            unbalance(r) -= settings_.alpha_mp * gap;
        }
    }
    return unbalance;
}

// Tied DOFs share an equation and so receive the same increment, which keeps them equal once they
// start equal. DOFs without an equation keep what SetTime gave them.
void ConstrainedSystem::Apply(const Eigen::VectorXd& increment, TrialState& state) const {
    for (std::size_t i = 0; i < equation_of_dof_.size(); ++i) {
        if (equation_of_dof_[i] >= 0) state.displacements(static_cast<Eigen::Index>(i)) += increment(equation_of_dof_[i]);
    }
    if (size_ > displacement_equations_) state.multipliers += increment.tail(size_ - displacement_equations_);
}

}  // namespace fem
