// glibc's malloc options and one madvise: nothing here decides what the program computes.
#include "fem/process_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace fem {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr int kReserve = 64 << 20;

}  // namespace

// NOLINTBEGIN(cppcoreguidelines-no-malloc,performance-no-int-to-ptr): this steers malloc's own heap by
// its addresses; the blocks are malloc's to place, not objects of the program.
void PrepareProcessHeap() {
    // Larger blocks would each be mapped and unmapped on their own, every page faulted in anew.
    if (mallopt(M_MMAP_THRESHOLD, kReserve) == 0 || mallopt(M_TRIM_THRESHOLD, 2 * kReserve) == 0 ||
        mallopt(M_TOP_PAD, kReserve) == 0) {
        return;
    }
    // The next growth of the heap takes the whole reserve at once; its pages are faulted in only when used.
    void* probe = std::malloc(kHugePage);
    if (probe == nullptr) return;
    const auto start = reinterpret_cast<std::uintptr_t>(probe);
    // Past the probe: malloc wrote the rest of the heap's header there before the advice.
    const auto first = (start + kHugePage + 4096 + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
    std::free(probe);
    // Only when the probe came from the heap just grown, not from a mapping of its own.
    if (!(end > first && end - first <= std::uintptr_t{2} * kReserve)) return;
    // Refused where the kernel has no transparent huge pages; the heap then works as before.
    if (madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE) != 0) return;
    // The heap up to the first huge page is held for the whole run, untouched, so that what the run
    // allocates starts on huge pages.
    // (Kept in a static so the allocation is not optimised away; it is never freed.)
    static void* held_head = nullptr;
    if (first - start > 4096 && held_head == nullptr) held_head = std::malloc(first - start - 64);
}
// NOLINTEND(cppcoreguidelines-no-malloc,performance-no-int-to-ptr)

}  // namespace fem
