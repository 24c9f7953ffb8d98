/*
 * Checks that a chunk compiled once from source runs in any Lua state it is given, writing into
 * that state's own globals, and that Run returns false on a runtime error or on source that does
 * not compile. GlobalNumber reads results back, and every test also checks the stack height Run
 * leaves.
 */
#include "core/scripting/precompiledchunk.h"

#include <gtest/gtest.h>

#include <cstring>

#include "lua/lua.h"

namespace {

// Uses a raw lookup in the globals table, so no metamethod runs; a missing or non-numeric global
// reads as -1.
double GlobalNumber(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1;
    lua_pop(L, 1);
    return value;
}

TPrecompiledChunk Chunk(const char* source) {
    return TPrecompiledChunk(source, std::strlen(source), "test chunk");
}

// One compiled chunk runs in any number of states, each time into that
// state's own globals, and leaves the stack as it found it.
TEST(PrecompiledChunkTest, RunsIntoTheGlobalsOfEachState) {
    TPrecompiledChunk counter = Chunk("count = (count or 0) + 1");
    lua_State* first = lua_open();
    lua_State* second = lua_open();
    // This extra value checks that runs leave earlier stack entries alone: after three runs the
    // state still holds exactly this 7.
    lua_pushnumber(first, 7);

    EXPECT_TRUE(counter.Run(first));
    EXPECT_TRUE(counter.Run(first));
    EXPECT_TRUE(counter.Run(second));

    EXPECT_EQ(GlobalNumber(first, "count"), 2);
    EXPECT_EQ(GlobalNumber(second, "count"), 1);
    ASSERT_EQ(lua_gettop(first), 1);
    EXPECT_EQ(lua_tonumber(first, 1), 7);
    EXPECT_EQ(lua_gettop(second), 0);
    lua_close(first);
    lua_close(second);
}

TEST(PrecompiledChunkTest, AFailingRunAndASourceThatDoesNotCompileAreFalseAndTheLatterRunsAsNothing) {
    lua_State* L = lua_open();

    // The assignment runs before error('stop'), so the failed run keeps its partial effect and
    // count reads 1.
    EXPECT_FALSE(Chunk("count = 1; error('stop')").Run(L));
    EXPECT_EQ(GlobalNumber(L, "count"), 1);
    EXPECT_EQ(lua_gettop(L), 0);
    // The source does not compile, so nothing of it runs and count stays at the 1 left before.
    EXPECT_FALSE(Chunk("count = = 2").Run(L));
    EXPECT_EQ(GlobalNumber(L, "count"), 1);
    EXPECT_EQ(lua_gettop(L), 0);
    lua_close(L);
}

}  // namespace
