// The interpreter's memory: small blocks from the size-class pool, large ones
// from malloc, contents kept when a block moves between the two, and the
// count of bytes in use; a closed state gives back all it took.
#include "lua/blockpool.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "lua/memory.h"
#include "lua/state.h"

#include <gtest/gtest.h>

#if defined(VANDERMOOT_ASAN)
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace script {

namespace {

// What the process's C heap holds for its callers.
size_t heapBytesInUse()
{
#if defined(VANDERMOOT_ASAN)
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

TEST(BlockPoolTest, BlocksAreAlignedApartAndReusedByClass)
{
    BlockPool pool{};
    struct Taken {
        unsigned char* block;
        size_t size;
    };
    std::vector<Taken> taken;
    // Enough blocks of every size to fill several chunks.
    for (int round = 0; round < 40; ++round)
        for (size_t size = 1; size <= BlockPool::kLargest; size += 7) {
            auto* b = static_cast<unsigned char*>(pool.take(size));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % BlockPool::kGranule, 0u);
            std::memset(b, static_cast<int>(taken.size() & 0xff), size);
            taken.push_back({b, size});
        }
    for (size_t i = 0; i < taken.size(); ++i)
        for (size_t j = 0; j < taken[i].size; ++j)
            ASSERT_EQ(taken[i].block[j], i & 0xff) << "block " << i << " was overwritten";

    // A freed block serves the next request of its class, not another class.
    pool.give(taken[5].block, 40);
    void* other = pool.take(80);
    EXPECT_NE(other, taken[5].block);
    EXPECT_EQ(pool.take(33), taken[5].block);
    pool.release();
}

// Under AddressSanitizer (from g++ or clang) a block on a free list may be
// read only as its link, so a use after free inside the pool is reported.
TEST(BlockPoolTest, FreeBlocksArePoisonedButForTheirLink)
{
#if defined(VANDERMOOT_ASAN)
    BlockPool pool{};
    auto* block = static_cast<char*>(pool.take(100));
    auto* neighbour = static_cast<char*>(pool.take(100));
    EXPECT_EQ(__asan_region_is_poisoned(block, 100), nullptr);
    pool.give(block, 100);
    EXPECT_FALSE(__asan_address_is_poisoned(block));
    EXPECT_TRUE(__asan_address_is_poisoned(block + sizeof(void*)));
    EXPECT_TRUE(__asan_address_is_poisoned(block + 99));
    EXPECT_EQ(__asan_region_is_poisoned(neighbour, 100), nullptr) << "freeing a block poisoned its neighbour";
    EXPECT_EQ(pool.take(100), block);
    EXPECT_EQ(__asan_region_is_poisoned(block, 100), nullptr);
    pool.release();
#else
    GTEST_SKIP() << "built without AddressSanitizer";
#endif
}

TEST(MemoryTest, ResizedBlocksKeepTheirBytesAcrossClassesAndMalloc)
{
    lua_State* L = lua_open();
    const size_t before = L->shared->bytesInUse;
    // 24 → 200 → 5000 → 48 → 9000 bytes: class to class, pool to malloc and back,
    // malloc to malloc.
    const size_t sizes[] = {24, 200, 5000, 48, 9000};
    auto* block = static_cast<unsigned char*>(allocMemory(L, sizes[0]));
    for (size_t i = 0; i < sizes[0]; ++i)
        block[i] = static_cast<unsigned char>(i * 7);
    size_t kept = sizes[0];
    for (size_t k = 1; k < std::size(sizes); ++k) {
        block = static_cast<unsigned char*>(reallocMemory(L, block, sizes[k - 1], sizes[k]));
        kept = std::min(kept, sizes[k]);
        for (size_t i = 0; i < kept; ++i)
            ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7)) << "after resizing to " << sizes[k];
        EXPECT_EQ(L->shared->bytesInUse, before + sizes[k]);
    }
    freeMemory(L, block, sizes[std::size(sizes) - 1]);
    EXPECT_EQ(L->shared->bytesInUse, before);
    lua_close(L);
}

// Each state carves blocks of several classes, grows its string pool
// and a large array, and runs a chunk; none of it may outlive lua_close.
TEST(MemoryTest, OpeningAndClosingTenThousandStatesLeavesTheHeapFlat)
{
    const char kWork[] = "local t = {} for i = 1, 100 do t[i] = { i, 'key' .. i, { x = i } } end return t";
    auto openWorkAndClose = [&] {
        lua_State* L = lua_open();
        ASSERT_EQ(luaL_loadbuffer(L, kWork, sizeof kWork - 1, "=work"), 0);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
        ASSERT_TRUE(lua_istable(L, -1));
        lua_close(L);
    };
    // The first rounds may make what the C and C++ runtimes keep for good.
    for (int round = 0; round < 100; ++round)
        openWorkAndClose();
    const size_t before = heapBytesInUse();
    for (int round = 100; round < 10000; ++round)
        openWorkAndClose();
    // Less than a byte for each state.
    EXPECT_LT(heapBytesInUse(), before + 9900);
}

}  // namespace

}  // namespace script
