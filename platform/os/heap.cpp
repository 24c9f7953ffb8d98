#include "platform/os/heap.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace os {

namespace {

constexpr uintptr_t kHugePage = 2u << 20;
// The largest that the allocator takes; above it blocks are mapped apart.
constexpr int kMmapThreshold = 32 << 20;
// The heap gives memory back only when this much lies free at its top.
constexpr int kTrimThreshold = 256 << 20;

void MarkForHugePages(void* block, size_t size) {
    uintptr_t start = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(kHugePage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace

void PrepareHeap() {
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
        mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
        // Grows the heap untouched; freed, the block stays as the heap's top.
        void* block = std::malloc(kHugePageHeap);
        if (!block) return;
        MarkForHugePages(block, kHugePageHeap);
        std::free(block);
    });
}

}  // namespace os
