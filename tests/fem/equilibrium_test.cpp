// Statics of solved models: reactions balance the loads (forces and moments), symmetric models deform
// symmetrically, and a structure's answer does not depend on how it is turned in space.
#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include "fem/applied_loads.h"
#include "fem/section.h"
#include "fem/shell_mitc4.h"
#include "fem/static_analysis.h"
#include "fem_test_support.h"

namespace fem {
namespace {

// Builds small shell models, solves them, and checks the answer against statics or against itself
// instead of against stored figures. The solving tests follow one path: mesh, fixities, loads
// through AddLoad, test::Analyze, then the displacements and reactions the analysis has left in
// the model's nodes. LoadsPlusReactions can therefore be read only after a successful analysis.
// The last test solves nothing and asks InternalForces directly, with displacements it makes up.
// Tolerances are scaled by the load, length or displacement at hand, so they stay relative.
constexpr std::array<bool, 6> kGameFree{false, true, false, true, false, true};
constexpr std::array<bool, 6> kClamped{true, true, true, true, true, true};

// Resultant force and moment about the origin of the loads plus the reactions.
struct Resultant {
    Eigen::Vector3d force = Eigen::Vector3d::Zero();
    Eigen::Vector3d moment = Eigen::Vector3d::Zero();
};

// Sums over all nodes, fixed or not, so the caller need not say where the supports are. A model in
// equilibrium gives zero force and zero moment, up to rounding.
Resultant LoadsPlusReactions(const Model& model) {
    Resultant total;
    const auto add = [&total](const Eigen::Vector3d& at, const NodeVector& f) {
        total.force += f.head<3>();
        // Lever arms are the undeformed coordinates, measured from the origin. A nodal force adds
        // its moment r x F, and the moment applied at the node is added as it is.
        total.moment += at.cross(f.head<3>()) + f.tail<3>();
    };
    for (const Node& node : model.Nodes()) add(node.coordinates, node.reaction);
    for (const LoadPattern& pattern : model.Patterns()) {
        for (const NodalLoad& load : pattern.loads) {
            // The stored forces are reference values; the pattern's factor at the model's current
            // time turns them into the load that the reactions have to balance.
            add(model.Nodes()[load.node].coordinates, pattern.Factor(model.Time()) * load.forces);
        }
    }
    return total;
}

// The first call creates the linear pattern and later calls append to it, so all loads of a model
// share one factor.
void AddLoad(Model& model, std::size_t node, const NodeVector& forces) {
    if (model.Patterns().empty()) model.AddPattern(1, TimeSeries::Linear);
    model.Patterns().front().loads.push_back({node, forces});
}

// A wall 20 cells wide and 6 high in the game's plane, standing on two supported cells at its bottom corners.
test::Mesh GameWall(Model& model) {
    const test::Mesh mesh =
        test::BuildMesh(model, 20, 6, [](double i, double j) { return Eigen::Vector3d(16.0 * i, 0.0, 16.0 * j); });
    for (int j = 0; j <= mesh.ny; ++j) {
        for (int i = 0; i <= mesh.nx; ++i) {
            // True for the four nodes of each bottom corner cell: columns 0, 1 and 19, 20 in rows
            // 0 and 1.
            const bool supported = j <= 1 && (i <= 1 || i >= mesh.nx - 1);
            model.Fix(mesh.Node(i, j), supported ? kClamped : kGameFree);
        }
    }
    return mesh;
}

TEST(Equilibrium, GameWallReactionsBalanceAnUnsymmetricLoad) {
    Model model;
    const test::Mesh mesh = GameWall(model);
    NodeVector down = NodeVector::Zero();
    down(2) = -100000.0;
    NodeVector sideways = NodeVector::Zero();
    sideways(0) = 30000.0;
    AddLoad(model, mesh.Node(5, 6), down);
    AddLoad(model, mesh.Node(6, 6), down);
    AddLoad(model, mesh.Node(15, 3), sideways);
    ASSERT_EQ(test::Analyze(model), kAnalysisSucceeded);

    const Resultant total = LoadsPlusReactions(model);
    EXPECT_NEAR(total.force.norm(), 0.0, 1e-8 * 200000.0);
    // A moment's tolerance needs a length as well: 320 is the wall's width, 20 cells of 16.
    EXPECT_NEAR(total.moment.norm(), 0.0, 1e-8 * 200000.0 * 320.0);
    // Each support carries part of the vertical load, the nearer one more.
    double left = 0.0, right = 0.0;
    for (int j = 0; j <= 1; ++j) {
        for (int i : {0, 1}) left += model.Nodes()[mesh.Node(i, j)].reaction(2);
        for (int i : {19, 20}) right += model.Nodes()[mesh.Node(i, j)].reaction(2);
    }
    // The sideways load has no vertical part, so the supports must carry exactly the two downward
    // loads.
    EXPECT_NEAR(left + right, 200000.0, 1e-6 * 200000.0);
    // About midspan (x = 160) the downward loads at x = 80 and 96 give 100000 * (80 + 64) = 14.4
    // million towards the left. The sideways load at height 48 tips the wall to the right with
    // only 30000 * 48 = 1.44 million.
    EXPECT_GT(left, right);
    EXPECT_GT(right, 0.0);
}

TEST(Equilibrium, SymmetricWallUnderSymmetricLoadDeformsSymmetrically) {
    Model model;
    const test::Mesh mesh = GameWall(model);
    NodeVector down = NodeVector::Zero();
    down(2) = -100000.0;
    AddLoad(model, mesh.Node(7, 6), down);
    // Columns 7 and 13 mirror each other about the middle column, 10.
    AddLoad(model, mesh.Node(13, 6), down);
    ASSERT_EQ(test::Analyze(model), kAnalysisSucceeded);
    const double scale = std::abs(model.Nodes()[mesh.Node(10, 6)].displacement(2));
    // Without this, a wall that had not moved at all would pass every comparison below.
    ASSERT_GT(scale, 0.0);
    for (int j = 0; j <= mesh.ny; ++j) {
        for (int i = 0; i <= mesh.nx; ++i) {
            const NodeVector& u = model.Nodes()[mesh.Node(i, j)].displacement;
            const NodeVector& mirror = model.Nodes()[mesh.Node(mesh.nx - i, j)].displacement;
            // Mirroring in the middle column reverses ux and ry and keeps uz. A node of column 10
            // is its own mirror, so there the check demands ux = 0 and ry = 0.
            EXPECT_NEAR(u(0), -mirror(0), 1e-9 * scale) << i << "," << j;
            EXPECT_NEAR(u(2), mirror(2), 1e-9 * scale) << i << "," << j;
            // A rotation is a displacement over a length, hence the division by the cell size.
            EXPECT_NEAR(u(4), -mirror(4), 1e-9 * scale / 16.0) << i << "," << j;
        }
    }
}

// A 10 x 2 plate strip clamped at one end, loaded out of its plane and along it, in a given orientation.
struct TurnedStrip {
    Model model;
    test::Mesh mesh;
};

// Coordinates, force and moment all get the same rotation, so the problem stays the same seen from
// the strip. The support fits any orientation because it holds all six DOFs; fixing only some
// would tie it to the global axes.
void SolveTurnedStrip(TurnedStrip& strip, const Eigen::Matrix3d& turn) {
    strip.mesh = test::BuildMesh(strip.model, 10, 2, [&turn](double i, double j) {
        // The explicit Vector3d evaluates the product here; a returned Eigen expression would
        // refer to a temporary that is already gone.
        return Eigen::Vector3d(turn * Eigen::Vector3d(100.0 * i, 100.0 * j, 0.0));
    }, test::kYoung, test::kPoisson, 20.0);
    for (int j = 0; j <= 2; ++j) strip.model.Fix(strip.mesh.Node(0, j), kClamped);
    NodeVector force = NodeVector::Zero();
    force.head<3>() = turn * Eigen::Vector3d(50.0, -20.0, -10.0);
    force.tail<3>() = turn * Eigen::Vector3d(0.0, 0.0, 300.0);
    AddLoad(strip.model, strip.mesh.Node(10, 2), force);
    ASSERT_EQ(test::Analyze(strip.model), kAnalysisSucceeded);
}

TEST(Equilibrium, ShellBentOutOfPlaneBalancesInThreeDimensions) {
    TurnedStrip strip;
    // AngleAxisd needs a unit axis; without normalized() the matrix would not be a rotation.
    const Eigen::Matrix3d turn = (Eigen::AngleAxisd(0.7, Eigen::Vector3d(1, 2, 3).normalized())).toRotationMatrix();
    SolveTurnedStrip(strip, turn);
    const Resultant total = LoadsPlusReactions(strip.model);
    EXPECT_NEAR(total.force.norm(), 0.0, 1e-8 * 50.0);
    EXPECT_NEAR(total.moment.norm(), 0.0, 1e-8 * 50.0 * 1000.0);
}

TEST(Equilibrium, TurningTheModelInSpaceTurnsTheAnswerWithIt) {
    TurnedStrip flat, turned;
    const Eigen::Matrix3d turn = (Eigen::AngleAxisd(-1.1, Eigen::Vector3d(0.2, -1, 0.5).normalized())).toRotationMatrix();
    SolveTurnedStrip(flat, Eigen::Matrix3d::Identity());
    SolveTurnedStrip(turned, turn);
    const double scale = flat.model.Nodes()[flat.mesh.Node(10, 2)].displacement.head<3>().norm();
    ASSERT_GT(scale, 0.0);
    // Both meshes are built by the same calls, so index n means the same node in each.
    for (std::size_t n = 0; n < flat.model.Nodes().size(); ++n) {
        const NodeVector& a = flat.model.Nodes()[n].displacement;
        const NodeVector& b = turned.model.Nodes()[n].displacement;
        EXPECT_LT((turn * a.head<3>() - b.head<3>()).norm(), 1e-9 * scale) << "node " << n;
        EXPECT_LT((turn * a.tail<3>() - b.tail<3>()).norm(), 1e-9 * scale / 100.0) << "node " << n;
    }
}

TEST(Equilibrium, InternalForcesAskedAgainForTheSameDisplacementsAreTheSame) {
    // The forces are remembered for the last displacements: asked again they must be those of the
    // displacements given, also after the displacements or the elements changed.
    Model model;
    test::BuildMesh(model, 3, 2, [](double i, double j) { return Eigen::Vector3d(16.0 * i, 0.0, 16.0 * j); });
    const auto dofs = static_cast<Eigen::Index>(model.Nodes().size() * kDofsPerNode);
    Eigen::VectorXd u(dofs);
    // Uneven values from -0.004 to 0.006, starting -0.004, 0.003, -0.001, so that the elements are
    // really strained.
    for (Eigen::Index i = 0; i < dofs; ++i) u(i) = 1e-3 * static_cast<double>((i * 7) % 11) - 4e-3;
    const Eigen::VectorXd first = InternalForces(model, u);
    EXPECT_EQ(InternalForces(model, u), first);
    Eigen::VectorXd moved = u;
    // Entry 5 is the last rotation of node 0; a change in a single DOF must already give new
    // forces.
    moved(5) += 1e-4;
    const Eigen::VectorXd other = InternalForces(model, moved);
    EXPECT_NE(other, first);
    // An independent assembly for the moved displacements: gather each element's entries, ask it
    // for its forces, add them back at the same places.
    Eigen::VectorXd expected = Eigen::VectorXd::Zero(dofs);
    for (const auto& element : model.Elements()) {
        const auto nodes = element->Nodes();
        Eigen::VectorXd local(static_cast<Eigen::Index>(nodes.size() * kDofsPerNode));
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            // For local node 2 that is global node 5, entries 30 to 35 go to 12 to 17.
            local.segment<kDofsPerNode>(static_cast<Eigen::Index>(i * kDofsPerNode)) =
                moved.segment<kDofsPerNode>(static_cast<Eigen::Index>(nodes[i] * kDofsPerNode));
        }
        const Eigen::VectorXd forces = element->ResistingForce(local);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            expected.segment<kDofsPerNode>(static_cast<Eigen::Index>(nodes[i] * kDofsPerNode)) +=
                forces.segment<kDofsPerNode>(static_cast<Eigen::Index>(i * kDofsPerNode));
        }
    }
    EXPECT_EQ(other, expected);
    // The last request was for the moved displacements, so this one must not return their forces.
    EXPECT_EQ(InternalForces(model, u), first);
    // One more element on the same nodes (a second layer) adds its share of the forces.
    const ElasticIsotropicMaterial material(test::kYoung, test::kPoisson, 0.0);
    const PlateFiberSection section(material.PlateFiber(), test::kThickness);
    // The nodes go round the cell: with four nodes to a row, 5 lies above 1 and 4 above 0. The
    // coordinates must follow the same order.
    model.AddElement(std::make_unique<ShellMITC4>(1000, std::array<std::size_t, 4>{0, 1, 5, 4},
                                                  std::array<Eigen::Vector3d, 4>{model.Nodes()[0].coordinates, model.Nodes()[1].coordinates,
                                                                                 model.Nodes()[5].coordinates, model.Nodes()[4].coordinates},
                                                  section));
    // The displacements are those of the previous request, so only the added element can make the
    // difference.
    EXPECT_NE(InternalForces(model, u), first);
}

}  // namespace
}  // namespace fem
