// Small blocks of the interpreter (tables, strings, closures, small arrays)
// come from size-class free lists carved out of large chunks. A freed block
// waits on its class's list for the next block of that class, so a
// collection that frees thousands of objects at once neither pays malloc's
// per-block cost nor lets the C heap shrink and grow again (each new page
// is a page fault). The chunks are given back when the state closes.
//
// Callers pass every block's size when freeing it, so blocks carry no
// header. The pool is plain data: all zero is an empty pool.
#pragma once

#include <cstddef>

#include "platform/os/addresssanitizer.h"

#if defined(VANDERMOOT_ASAN)
#include <sanitizer/asan_interface.h>
#define BLOCKPOOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define BLOCKPOOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define BLOCKPOOL_POISON(address, size) ((void)(address), (void)(size))
#define BLOCKPOOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace script {

class BlockPool {
public:
    static constexpr size_t kGranule = 16;
    static constexpr size_t kLargest = 512;  // larger blocks go to malloc

    static bool pooled(size_t size) { return size <= kLargest; }
    static size_t classOf(size_t size) { return (size + kGranule - 1) / kGranule; }

    // A block of 1..kLargest bytes, or null when no memory is left.
    void* take(size_t size)
    {
        FreeBlock* b = free_[classOf(size)];
        if (!b)
            return carve(size);
        free_[classOf(size)] = b->next;
        BLOCKPOOL_UNPOISON(b, size);
        return b;
    }

    void give(void* block, size_t size)
    {
        auto* b = static_cast<FreeBlock*>(block);
        // Under AddressSanitizer a free block may be read only as a list link.
        BLOCKPOOL_POISON(b, classOf(size) * kGranule);
        BLOCKPOOL_UNPOISON(b, sizeof(FreeBlock));
        b->next = free_[classOf(size)];
        free_[classOf(size)] = b;
    }

    // Frees every chunk; the pool is empty afterwards.
    void release();

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Chunk {
        Chunk* next;
    };

    void* carve(size_t size);

    FreeBlock* free_[kLargest / kGranule + 1];
    Chunk* chunks_;
    char* cursor_;  // unused room of the newest chunk
    char* end_;
};

}  // namespace script
