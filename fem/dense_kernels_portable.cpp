// The dense kernels for every x86-64 processor (and any other the program is built for).
#define DENSE_KERNELS_VARIANT portable
#define DENSE_KERNELS_NAME "portable"
#include "fem/dense_kernels_body.h"
