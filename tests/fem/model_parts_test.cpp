// Connected parts of a model and the parts that stay at rest, on small meshes built in code.
#include <gtest/gtest.h>

#include "fem/model_parts.h"
#include "fem_test_support.h"

namespace fem {
namespace {

// Two 2 x 1 meshes far apart: nodes 0-5 and 6-11. The first is clamped along x = 0.
Model TwoStrips() {
    Model model;
    // A 2 x 1 mesh numbers its six nodes row by row, so 0, 1, 2 lie at y = 0 and 3, 4, 5 at y = 1;
    // nodes 0 and 3 are therefore the side x = 0 that is fixed below.
    test::BuildMesh(model, 2, 1, [](double i, double j) { return Eigen::Vector3d(i, j, 0.0); });
    test::BuildMesh(model, 2, 1, [](double i, double j) { return Eigen::Vector3d(100.0 + i, j, 0.0); });
    model.Fix(0, {true, true, true, true, true, true});
    model.Fix(3, {true, true, true, true, true, true});
    return model;
}

// Each call adds its own pattern, so callers on one model pass different tags: 1 for the first
// strip, 3 for the second, while the imposed displacements use 2.
void Load(Model& model, std::size_t node, int pattern_tag = 1) {
    const std::size_t pattern = model.AddPattern(pattern_tag, TimeSeries::Linear);
    NodalLoad load;
    load.node = node;
    load.forces(2) = -1.0;
    model.Patterns()[pattern].loads.push_back(load);
}

TEST(ModelParts, ElementsAndEqualDofTiesJoinNodes) {
    Model model = TwoStrips();
    model.AddNode(99, Eigen::Vector3d(50.0, 0.0, 0.0));  // index 12, in no element
    // Part labels are compared only with each other, so the test does not depend on which values
    // they take.
    std::vector<std::size_t> part = ConnectedParts(model);
    for (std::size_t n = 1; n < 6; ++n) EXPECT_EQ(part[n], part[0]) << n;
    for (std::size_t n = 7; n < 12; ++n) EXPECT_EQ(part[n], part[6]) << n;
    EXPECT_NE(part[0], part[6]);
    EXPECT_NE(part[12], part[0]);
    EXPECT_NE(part[12], part[6]);

    // Node 12 bridges the strips: 2 to 12 through DOF 0, then 12 to 6 through DOF 2. No single DOF
    // runs through both ties, yet all 13 nodes must share one part, because parts join whole
    // nodes.
    model.AddEqualDof(EqualDof{2, 12, {0}});
    model.AddEqualDof(EqualDof{12, 6, {2}});
    part = ConnectedParts(model);
    for (std::size_t n = 0; n < 13; ++n) EXPECT_EQ(part[n], part[0]) << n;
}

TEST(ModelParts, AnUnloadedPartWithFreeDofsStaysAtRest) {
    struct RestCase {
        const char* name;
        std::function<void(Model&)> change;
        // Either 0 or 1, since the first strip is loaded in every case and only the second can
        // rest.
        std::size_t resting_parts;
    };
    const auto impose = [](double value) {
        return [value](Model& model) {
            const std::size_t pattern = model.AddPattern(2, TimeSeries::Constant);
            // Node 8 is the far end of the second strip's lower row, and DOF 2 counts from zero,
            // so it is uz.
            model.Patterns()[pattern].imposed.push_back(ImposedDisplacement{8, 2, value});
        };
    };
    const std::vector<RestCase> cases{
        {"the second strip unloaded", [](Model&) {}, 1},
        {"the second strip loaded", [](Model& model) { Load(model, 11, 3); }, 0},
        {"a zero displacement imposed on the second strip", impose(0.0), 1},
        {"a displacement imposed on the second strip", impose(0.5), 0},
        {"the second strip tied to the loaded first", [](Model& model) { model.AddEqualDof(EqualDof{2, 6, {2}}); }, 0},
        {"the second strip fixed everywhere", [](Model& model) {
             for (std::size_t n = 6; n < 12; ++n) model.Fix(n, {true, true, true, true, true, true});
         }, 0},
    };
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        Model model = TwoStrips();
        Load(model, 5);
        c.change(model);
        const RestingParts resting = FindRestingParts(model);
        EXPECT_EQ(resting.parts, c.resting_parts);
        // A resting strip brings its 2 elements and 6 nodes, so both totals scale with the number
        // of parts.
        EXPECT_EQ(resting.elements, 2 * c.resting_parts);
        EXPECT_EQ(resting.nodes, 6 * c.resting_parts);
        for (std::size_t n = 0; n < 6; ++n) EXPECT_FALSE(resting.node_at_rest[n]) << "the loaded strip, node " << n;
        for (std::size_t n = 6; n < 12; ++n) EXPECT_EQ(resting.node_at_rest[n], c.resting_parts == 1) << n;
    }
}

}  // namespace
}  // namespace fem
