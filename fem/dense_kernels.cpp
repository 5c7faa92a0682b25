// Which dense kernels run: the processor is asked once.
#include "fem/dense_kernels.h"

namespace fem::dense {

namespace portable {
extern const Kernels kKernels;
}
#if defined(ZORVANT_WIDE_KERNELS)
namespace wide {
extern const Kernels kKernels;
}
#endif

const Kernels& PortableKernels() { return portable::kKernels; }

const Kernels* WideKernels() {
#if defined(ZORVANT_WIDE_KERNELS)
    // The processor's own answer, which also tells whether the system saves the wide registers.
    static const bool runs = __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0;
    return runs ? &wide::kKernels : nullptr;
#else
    return nullptr;
#endif
}

const Kernels& ChosenKernels() {
    static const Kernels* const wide = WideKernels();
    return wide != nullptr ? *wide : PortableKernels();
}

}  // namespace fem::dense
