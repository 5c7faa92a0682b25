// The dense kernels for processors with AVX2 and FMA; this file alone is compiled for them
// (fem/CMakeLists.txt), and its kernels run only where WideKernels finds both.
//
// Eigen's namespace takes another name in this file: the templates instantiated here are then
// templates of their own, which the linker cannot take for the same Eigen templates compiled for
// every processor elsewhere in the program.
#define Eigen fem_wide_eigen
#define DENSE_KERNELS_VARIANT wide
#define DENSE_KERNELS_NAME "AVX2 and FMA"
#include "fem/dense_kernels_body.h"
