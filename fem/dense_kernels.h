// The dense steps of the supernodal LDL^T, on column-major blocks given by pointer and size. They are
// compiled twice: for every x86-64 processor, and for those with AVX2 and FMA, whose wider
// multiply-adds take about a third off a factorisation. The program uses the second where the
// processor has them; the two agree to round-off, not to the bit.
#pragma once

#include <cstddef>

namespace fem::dense {

using Index = std::ptrdiff_t;

struct Kernels {
    // LDL^T of the first `columns` columns of an m x m front (leading dimension m), every row from
    // each pivot down: the front's left columns become unit L11 over L21 and pivots[0, columns) D.
    // Stops at an exactly zero pivot and returns false; the pivots before it are final. scratch
    // holds m x columns.
    bool (*factor_panel)(double* front, Index m, Index columns, double* pivots, double* scratch);
    // The lower triangle of the (m - columns)-square Schur complement that a factorised front passes
    // up: the front's trailing lower triangle less L21 D L21^T, into `update` (leading dimension
    // m - columns). scratch holds (m - columns) x columns.
    void (*schur_complement)(const double* front, Index m, Index columns, const double* pivots, double* scratch,
                             double* update);
    // One stored panel (unit L11 over L21, m x columns) in the solve with L: own = L11^-1 own, then
    // below = L21 own (m - columns entries).
    void (*forward)(const double* panel, Index m, Index columns, double* own, double* below);
    // The same panel in the solve with L^T: own -= L21^T below, then own = L11^-T own.
    void (*backward)(const double* panel, Index m, Index columns, const double* below, double* own);
    const char* name;
};

// For every x86-64 processor.
const Kernels& PortableKernels();
// For processors with AVX2 and FMA; null where this build has none (not x86-64) or the processor
// lacks them.
const Kernels* WideKernels();
// The wide kernels where they can run, else the portable ones; chosen once.
const Kernels& ChosenKernels();

}  // namespace fem::dense
