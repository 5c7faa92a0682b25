// How the solver program's heap grows: in one reserve backed by large pages where the system allows.
#pragma once

namespace fem {

// Call first in main. Blocks of every size then come from the heap and are reused after they are freed,
// and the heap's first 64 MiB are offered to the kernel for transparent huge pages: a run touches
// tens of megabytes once, and taking them 2 MiB a fault instead of 4 KiB saves most of its system time.
// Changes nothing but speed; where the kernel declines huge pages the heap works as before.
void PrepareProcessHeap();

}  // namespace fem
