// Convergence to classical solutions: an in-plane cantilever of game cells against beam theory with
// shear deformation, and a simply supported plate under a central load against Navier's series.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fem/static_analysis.h"
#include "fem_test_support.h"

namespace fem {
namespace {

constexpr double kCell = 16.0;

// 40 cells long, 4 deep (L/H = 10) in the game's plane Y = 0; each cell split into s x s elements.
// Clamped at x = 0 (all DOFs), elsewhere the game's fixities (ux, uz, ry free); tip load P on the end face,
// shared out as a uniform traction (half shares at the two end corners). Returns the mean tip deflection.
double CantileverTipDeflection(int s, double load) {
    Model model;
    const int nx = 40 * s, ny = 4 * s;
    const double h = kCell / s;
    const test::Mesh mesh = test::BuildMesh(model, nx, ny, [h](double i, double j) {
        return Eigen::Vector3d(i * h, 0.0, j * h);
    });
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) {
            model.Fix(mesh.Node(i, j), i == 0 ? std::array<bool, 6>{true, true, true, true, true, true}
                                       : std::array<bool, 6>{false, true, false, true, false, true});
        }
    }
    const std::size_t pattern = model.AddPattern(1, TimeSeries::Linear);
    for (int j = 0; j <= ny; ++j) {
        NodalLoad tip;
        tip.node = mesh.Node(nx, j);
        tip.forces(2) = load / ny * ((j == 0 || j == ny) ? 0.5 : 1.0);
        model.Patterns()[pattern].loads.push_back(tip);
    }
    EXPECT_EQ(test::Analyze(model), kAnalysisSucceeded);
    double sum = 0.0;
    for (int j = 0; j <= ny; ++j) sum += model.Nodes()[mesh.Node(nx, j)].displacement(2);
    return sum / (ny + 1);
}

TEST(Cantilever, ConvergesToBeamTheoryWithShearDeformation) {
    const double load = -1000.0;
    const double length = 40 * kCell, depth = 4 * kCell;
    const double inertia = test::kThickness * depth * depth * depth / 12.0;
    const double shear_modulus = test::kYoung / (2.0 * (1.0 + test::kPoisson));
    const double bending = load * length * length * length / (3.0 * test::kYoung * inertia);
    const double shear = load * length / (5.0 / 6.0 * shear_modulus * test::kThickness * depth);
    const double beam = bending + shear;  // -0.495852 with these figures; shear is 0.7 % of it

    const double d1 = CantileverTipDeflection(1, load);
    const double d2 = CantileverTipDeflection(2, load);
    const double d4 = CantileverTipDeflection(4, load);
    RecordProperty("beam_theory", std::to_string(beam));
    RecordProperty("game_cells", std::to_string(d1));
    RecordProperty("cells_split_2x2", std::to_string(d2));
    RecordProperty("cells_split_4x4", std::to_string(d4));

    // Bilinear membranes are too stiff in bending and converge from below at second order:
    // each halving of the element size cuts the remaining error about fourfold.
    EXPECT_GT(std::abs(d2), std::abs(d1));
    EXPECT_GT(std::abs(d4), std::abs(d2));
    const double ratio = (d2 - d1) / (d4 - d2);
    EXPECT_GT(ratio, 3.0);
    EXPECT_LT(ratio, 5.0);

    // Game cells: 3.6 % short of beam theory; split 4 x 4: 0.3 % short. The load is in the cells' plane, so
    // only the membrane and drilling terms work, bilinear on squares; the transverse shear's transformation
    // (OpenSees's, exact on parallelograms anyway) takes no part, and these tolerances are the membrane's.
    EXPECT_NEAR(d1 / beam, 1.0, 0.05);
    EXPECT_NEAR(d4 / beam, 1.0, 0.005);
    // The mesh-converged answer (Richardson extrapolation) is the plane-stress cantilever's, which beam theory
    // matches to within the effect of the clamped end face and the end load's spread: of order
    // nu (H/L)^2 at L/H = 10, so 0.2 % is the tolerance (it comes out near 0.08 %).
    const double extrapolated = d4 + (d4 - d2) / 3.0;
    EXPECT_NEAR(extrapolated / beam, 1.0, 0.002);
}

// Kirchhoff plate, simply supported square a x a, central load P: Navier's double series at the centre,
// w = 4 P a^2 / (pi^4 D) * sum over odd m, n of 1 / (m^2 + n^2)^2, summed until the terms are negligible.
double NavierCentreDeflection(double a, double load, double rigidity) {
    double sum = 0.0;
    for (int m = 1; m < 2001; m += 2) {
        for (int n = 1; n < 2001; n += 2) {
            const double mn = static_cast<double>(m * m + n * n);
            sum += 1.0 / (mn * mn);
        }
    }
    return 4.0 * load * a * a / (std::pow(std::numbers::pi, 4) * rigidity) * sum;
}

struct PlateResult {
    double centre = 0.0;
    Model model;
    test::Mesh mesh;
};

// Full square plate in the XY plane, n x n elements, hard simple support on all edges.
void SolvePlate(PlateResult& plate, int n, double a, double thickness, double load) {
    Model& model = plate.model;
    const double h = a / n;
    plate.mesh = test::BuildMesh(model, n, n, [h](double i, double j) { return Eigen::Vector3d(i * h, j * h, 0.0); },
                                 test::kYoung, test::kPoisson, thickness);
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            // Membrane DOFs carry nothing here; edges hold w and the rotation along the edge.
            std::array<bool, 6> fixity{true, true, false, false, false, true};
            if (i == 0 || i == n) fixity[2] = fixity[3] = true;
            if (j == 0 || j == n) fixity[2] = fixity[4] = true;
            model.Fix(plate.mesh.Node(i, j), fixity);
        }
    }
    const std::size_t pattern = model.AddPattern(1, TimeSeries::Linear);
    NodalLoad centre;
    centre.node = plate.mesh.Node(n / 2, n / 2);
    centre.forces(2) = load;
    model.Patterns()[pattern].loads.push_back(centre);
    ASSERT_EQ(test::Analyze(model), kAnalysisSucceeded);
    plate.centre = model.Nodes()[centre.node].displacement(2);
}

TEST(SimplySupportedPlate, CentralLoadAgreesWithNavierSeries) {
    const double a = 1000.0, thickness = 10.0, load = -100.0;  // a / h = 100: thin, shear deformation negligible
    const double rigidity = test::kYoung * std::pow(thickness, 3) / (12.0 * (1.0 - test::kPoisson * test::kPoisson));
    const double navier = NavierCentreDeflection(a, load, rigidity);  // 0.011600 P a^2 / D
    EXPECT_NEAR(navier * rigidity / (load * a * a), 0.01160, 0.00001);

    PlateResult coarse, fine;
    SolvePlate(coarse, 8, a, thickness, load);
    SolvePlate(fine, 16, a, thickness, load);
    RecordProperty("navier", std::to_string(navier));
    RecordProperty("mitc4_8x8", std::to_string(coarse.centre));
    RecordProperty("mitc4_16x16", std::to_string(fine.centre));
    // Square elements: the assumed shears are turned into the element's axes exactly (the directions of
    // the natural axes do not vary over a parallelogram), so this is textbook MITC4.
    // MITC4 converges at second order in the element size and is free of shear locking at a / h = 100:
    // 8 x 8 comes within 0.5 % of the series, 16 x 16 within 0.1 %. The tolerances (2 % and 0.5 %) leave
    // room for the Mindlin plate's own small extra deflection under a point load, absent from Kirchhoff's series.
    EXPECT_NEAR(fine.centre / navier, 1.0, 0.005);
    EXPECT_NEAR(coarse.centre / navier, 1.0, 0.02);
    EXPECT_LT(std::abs(fine.centre - navier), std::abs(coarse.centre - navier));
}

TEST(SimplySupportedPlate, CentralLoadGivesFourFoldSymmetricDeflection) {
    PlateResult plate;
    SolvePlate(plate, 8, 1000.0, 10.0, -100.0);
    const int n = plate.mesh.nx;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const double w = plate.model.Nodes()[plate.mesh.Node(i, j)].displacement(2);
            const double scale = std::abs(plate.centre);
            EXPECT_NEAR(w, plate.model.Nodes()[plate.mesh.Node(n - i, j)].displacement(2), 1e-9 * scale);
            EXPECT_NEAR(w, plate.model.Nodes()[plate.mesh.Node(i, n - j)].displacement(2), 1e-9 * scale);
            EXPECT_NEAR(w, plate.model.Nodes()[plate.mesh.Node(j, i)].displacement(2), 1e-9 * scale);
        }
    }
}

}  // namespace
}  // namespace fem
