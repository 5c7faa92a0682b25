// The pinched cylinder (Lindberg, Olson and Cowper): a quarter of a cylinder of radius 300, half
// length 300 and thickness 3 with symmetry conditions, pinched by a radial point load. The
// solver must print the loaded node's displacement as OpenSees prints it, to six digits, for
// three meshes.
#include <gtest/gtest.h>

#include <string>

#include "fem_test_support.h"

namespace fem {
namespace {

// One mesh of n x n ShellMITC4 over the quarter: node (i, j) at angle i/n of a quarter turn from
// the x axis and j * 300 / n along y; the last node, on the top generator at the rigid end
// diaphragm, carries a quarter of the pinching load, -0.25 in z. The quarter turn is taken with
// pi as 3.14159, the value the reference figures were computed with: the exact pi moves the top
// generator by 4e-4 and the sixth digit with it.
std::string PinchedCylinder(int n) {
    return "model basic -ndm 3 -ndf 6\n"
           "set n " + std::to_string(n) + "\n"
           "set radius 300.0\nset half_length 300.0\nset quarter_turn [expr {3.14159 / 2.0}]\n"
           "nDMaterial ElasticIsotropic 1 3.0e6 0.3\n"
           "nDMaterial PlateFiber 2 1\n"
           "section PlateFiber 1 2 3.0\n"
           "set tag 0\n"
           "for {set i 0} {$i <= $n} {incr i} {\n"
           "  set angle [expr {$i * $quarter_turn / $n}]\n"
           "  for {set j 0} {$j <= $n} {incr j} {\n"
           "    node [incr tag] [expr {$radius * cos($angle)}] [expr {$j * $half_length / $n}] [expr {$radius * sin($angle)}]\n"
           "  }\n"
           "}\n"
           "set element 0\n"
           "for {set i 0} {$i < $n} {incr i} {\n"
           "  for {set j 0} {$j < $n} {incr j} {\n"
           "    set first [expr {$i * ($n + 1) + $j + 1}]\n"
           "    element ShellMITC4 [incr element] $first [expr {$first + 1}] [expr {$first + $n + 2}] [expr {$first + $n + 1}] 1\n"
           "  }\n"
           "}\n"
           // Symmetry about z = 0 at the x = R generator, about x = 0 at the z = R generator,
           // about y = 0 at the middle section; the rigid diaphragm at the end holds x and z.
           "fixX $radius 0 0 1 1 1 0 -tol 1.0e-2\n"
           "fixZ $radius 1 0 0 0 1 1 -tol 1.0e-2\n"
           "fixY 0 1 0 1 0 0 0 -tol 1.0e-2\n"
           "fixY $half_length 0 1 0 1 0 1 -tol 1.0e-2\n"
           "set loaded $tag\n"
           "timeSeries Linear 1\n"
           "pattern Plain 1 1 {\n  load $loaded 0 0 -0.25 0 0 0\n}\n"
           "integrator LoadControl 1.0\n"
           "test EnergyIncr 1.0e-10 20 0\n"
           "algorithm Newton\nnumberer RCM\nconstraints Plain\nsystem Umfpack\n"
           "analysis Static\n"
           "set result [analyze 1]\n"
           "set out [open uz.txt w]\n"
           "puts $out \"$result [format %.5e [nodeDisp $loaded 3]]\"\n"
           "close $out\n";
}

TEST(PinchedCylinder, LoadedNodeMovesAsOpenSeesPrintsIt) {
    struct Mesh {
        int n;
        const char* uz;
    };
    for (const Mesh& mesh : {Mesh{4, "-6.38579e-06"}, Mesh{16, "-1.68814e-05"}, Mesh{32, "-1.80250e-05"}}) {
        test::TempDir dir;
        test::WriteFile(dir.File("cylinder.tcl"), PinchedCylinder(mesh.n));
        const test::ProcessResult run = test::RunSolverProgram({"cylinder.tcl"}, dir.Path());
        ASSERT_EQ(run.exit_status, 0) << mesh.n << " elements per side\n" << run.standard_error;
        EXPECT_EQ(test::ReadFile(dir.File("uz.txt")), std::string("0 ") + mesh.uz + "\n") << mesh.n << " elements per side";
    }
}

}  // namespace
}  // namespace fem
