/*
 * Routes every allocation of a state through reallocMemory. Sizes the block pool takes go to the
 * shared pool, and others go to malloc, realloc or free, with data copied when a block moves
 * between the two or between pool classes. bytesInUse is kept in step with each call, and a failed
 * allocation raises a memory error. growVectorBytes grows arrays by doubling, up to a limit.
 */
#include "lua/memory.h"

#include <cstdlib>
#include <cstring>

#include "lua/call.h"
#include "lua/debuginfo.h"
#include "lua/strings.h"

namespace script {

namespace {

void releaseBlock(SharedState* g, void* block, size_t size)
{
    // The size alone decides which allocator the block came from, so callers must pass the size it
    // was allocated with.
    if (BlockPool::pooled(size))
        g->blocks.give(block, size);
    else
        std::free(block);
}

// A block that moves between the pool and malloc, or between two classes.
void* moveBlock(SharedState* g, void* block, size_t oldSize, size_t newSize)
{
    void* result = BlockPool::pooled(newSize) ? g->blocks.take(newSize) : std::malloc(newSize);
    // When taking the new block fails, the old block is kept and null returned, which
    // reallocMemory turns into a memory error.
    if (result && block) {
        std::memcpy(result, block, oldSize < newSize ? oldSize : newSize);
        releaseBlock(g, block, oldSize);
    }
    return result;
}

void* resizeBlock(SharedState* g, void* block, size_t oldSize, size_t newSize)
{
    if (!block)  // the common case
        return BlockPool::pooled(newSize) ? g->blocks.take(newSize) : std::malloc(newSize);
    if (!BlockPool::pooled(oldSize) && !BlockPool::pooled(newSize))
        return std::realloc(block, newSize);
    // Sizes in one pool class share a block size, so the block already fits.
    if (BlockPool::pooled(oldSize) && BlockPool::pooled(newSize) &&
        BlockPool::classOf(oldSize) == BlockPool::classOf(newSize))
        return block;
    return moveBlock(g, block, oldSize, newSize);
}

}  // namespace

void* reallocMemory(lua_State* L, void* block, size_t oldSize, size_t newSize)
{
    SharedState* g = L->shared;
    if (newSize == 0) {
        if (block)
            releaseBlock(g, block, oldSize);
        // Freeing a null block with oldSize 0 leaves the count unchanged.
        g->bytesInUse -= oldSize;
        return nullptr;
    }
    void* result = resizeBlock(g, block, oldSize, newSize);
    if (!result)
        raiseMemoryError(L);
    g->bytesInUse += newSize - oldSize;
    return result;
}

void raiseMemoryError(lua_State* L)
{
    // Before the state has a stack there is nowhere to push a message, so the error is thrown
    // bare.
    if (!L->stack)
        throw ScriptError{LUA_ERRMEM};  // the state is still being built
    // The message is interned and fixed when the state opens, so finding it
    // again needs no memory.
    setString(L->top, newString(L, "not enough memory"));
    ++L->top;
    throwError(L, LUA_ERRMEM);
}

void growVectorBytes(lua_State* L, void** block, int* size, int needed, size_t itemSize, int limit,
                     const char* message)
{
    if (needed >= limit)
        runError(L, "%s", message);
    // Sizes double from 4: a size of 6 with 6 needed becomes 12. The result is clamped to limit,
    // then raised to needed + 1.
    int newSize = *size < 2 ? 4 : *size * 2;
    if (newSize > limit)
        newSize = limit;
    if (newSize <= needed)
        newSize = needed + 1;
    *block = reallocMemory(L, *block, static_cast<size_t>(*size) * itemSize, static_cast<size_t>(newSize) * itemSize);
    *size = newSize;
}

}  // namespace script
