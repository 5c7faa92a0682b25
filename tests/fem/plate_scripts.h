// Script text of meshes that the solver's tests and benchmarks share.
#pragma once

#include <string>

namespace fem::test {

// A simply supported square plate: edges held in z (in-plane held too), rotations free.
inline std::string SupportedPlate(int n, const std::string& section) {
    return "model basic -ndm 3 -ndf 6\n"
           "set a 10.0; set n " + std::to_string(n) + "\n" + section +
           "for {set j 0} {$j <= $n} {incr j} {\n"
           "  for {set i 0} {$i <= $n} {incr i} {\n"
           "    set tag [expr {$j*($n+1)+$i+1}]\n"
           "    node $tag [expr {$i*$a/$n}] [expr {$j*$a/$n}] 0\n"
           "    if {$i == 0 || $j == 0 || $i == $n || $j == $n} { fix $tag 1 1 1 0 0 0 }\n"
           "  }\n"
           "}\n"
           "for {set j 0} {$j < $n} {incr j} {\n"
           "  for {set i 0} {$i < $n} {incr i} {\n"
           "    set n1 [expr {$j*($n+1)+$i+1}]\n"
           "    element ShellMITC4 [expr {$j*$n+$i+1}] $n1 [expr {$n1+1}] [expr {$n1+$n+2}] [expr {$n1+$n+1}] 3\n"
           "  }\n"
           "}\n";
}

}  // namespace fem::test
