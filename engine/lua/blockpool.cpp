#include "lua/blockpool.h"

#include <cstdlib>

namespace script {

namespace {

constexpr size_t kChunkBytes = 64 * 1024;
// The chunk's link takes the first granule, so blocks stay 16-byte aligned.
constexpr size_t kChunkHeader = BlockPool::kGranule;

}  // namespace

void* BlockPool::carve(size_t size)
{
    size_t bytes = classOf(size) * kGranule;
    if (static_cast<size_t>(end_ - cursor_) < bytes) {
        // The rest of the old chunk is too small for this class; it stays unused.
        auto* chunk = static_cast<Chunk*>(std::malloc(kChunkBytes));
        if (!chunk)
            return nullptr;
        BLOCKPOOL_POISON(chunk, kChunkBytes);
        BLOCKPOOL_UNPOISON(chunk, sizeof(Chunk));
        chunk->next = chunks_;
        chunks_ = chunk;
        cursor_ = reinterpret_cast<char*>(chunk) + kChunkHeader;
        end_ = reinterpret_cast<char*>(chunk) + kChunkBytes;
    }
    void* block = cursor_;
    cursor_ += bytes;
    BLOCKPOOL_UNPOISON(block, size);
    return block;
}

void BlockPool::release()
{
    for (Chunk* c = chunks_; c;) {
        Chunk* next = c->next;
        BLOCKPOOL_UNPOISON(c, kChunkBytes);
        std::free(c);
        c = next;
    }
    *this = BlockPool{};
}

}  // namespace script
