// Chunks loaded through the auxiliary library: files through the reader
// hook or from disk, strings and buffers whose errors go to _ALERT.
#include "lua/lauxlib.h"
#include "lua/lua.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tests/lua/apitesting.h"

namespace {

TEST_F(ApiTest, LoadFileReportsUnreadableFiles)
{
    // A missing disk file gives LUA_ERRFILE and leaves "cannot read <name>: <system message>" on
    // the stack.
    EXPECT_EQ(luaL_loadfile(L, "/nonexistent/dir/missing.lua"), LUA_ERRFILE);
    EXPECT_STREQ(lua_tostring(L, -1), "cannot read /nonexistent/dir/missing.lua: No such file or directory");
    lua_pop(L, 1);

    // The reader hook decides what a file holds, and errno tells why it failed.
    static std::string lastAsked;
    // The hook receives exactly the name passed to luaL_loadfile. Returning false is reported as
    // LUA_ERRFILE.
    luaL_setfilereader([](const char* name, std::string&) {
        lastAsked = name;
        return false;
    });
    EXPECT_EQ(luaL_loadfile(L, "virtual/name.lua"), LUA_ERRFILE);
    EXPECT_EQ(lastAsked, "virtual/name.lua");
    EXPECT_STREQ(lua_tostring(L, -1), "cannot read virtual/name.lua: No such file or directory");
    lua_pop(L, 1);
    // The errno set by the hook chooses the text after the colon: EACCES gives "Permission
    // denied".
    luaL_setfilereader([](const char*, std::string&) {
        errno = EACCES;
        return false;
    });
    EXPECT_EQ(luaL_loadfile(L, "locked.lua"), LUA_ERRFILE);
    EXPECT_STREQ(lua_tostring(L, -1), "cannot read locked.lua: Permission denied");
    // Passing null restores the default reader. One error message is still on the stack.
    luaL_setfilereader(nullptr);
    EXPECT_EQ(lua_gettop(L), 1);
}

// alertSink stores its argument in the registry under "alerted", so the test can read what _ALERT
// received.
int alertSink(lua_State* L)
{
    lua_pushstring(L, "alerted");
    lua_pushvalue(L, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 0;
}

TEST_F(ApiTest, DoStringRunsChunksAndSendsErrorsToAlert)
{
    EXPECT_EQ(lua_dostring(L, "x = 6 * 7"), 0);
    lua_pushstring(L, "x");
    lua_rawget(L, LUA_GLOBALSINDEX);
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    lua_pop(L, 1);

    lua_pushstring(L, "_ALERT");
    lua_pushcfunction(L, alertSink);
    lua_rawset(L, LUA_GLOBALSINDEX);
    // The runtime error goes to _ALERT and the stack is left empty. A string chunk is named
    // [string "<source>"].
    EXPECT_EQ(lua_dostring(L, "local t t.x = 1"), LUA_ERRRUN);
    EXPECT_EQ(lua_gettop(L), 0);
    lua_pushstring(L, "alerted");
    lua_rawget(L, LUA_REGISTRYINDEX);
    EXPECT_STREQ(lua_tostring(L, -1), "[string \"local t t.x = 1\"]:1: attempt to index local `t' (a nil value)");
    lua_pop(L, 1);

    // The 10-byte buffer ends mid-expression, which gives LUA_ERRSYNTAX. The name "=buffer"
    // appears verbatim, without the '='.
    EXPECT_EQ(lua_dobuffer(L, "return 1 +", 10, "=buffer"), LUA_ERRSYNTAX);
    lua_pushstring(L, "alerted");
    lua_rawget(L, LUA_REGISTRYINDEX);
    EXPECT_STREQ(lua_tostring(L, -1), "buffer:1: unexpected symbol near `<eof>'");
}

TEST_F(ApiTest, LoadFileGoesThroughTheReaderHookAndNamesTheChunk)
{
    // The hook supplies contents for only one name, and the chunk takes that file name, so the
    // runtime error reads "scripts/ok.lua:2".
    luaL_setfilereader([](const char* name, std::string& contents) {
        if (std::string(name) != "scripts/ok.lua")
            return false;
        contents = "local a = 1\nreturn 'loaded', undefinedName.field";
        return true;
    });
    ASSERT_EQ(luaL_loadfile(L, "scripts/ok.lua"), 0);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(lua_pcall(L, 0, 2, 0), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(L, -1), "scripts/ok.lua:2: attempt to index global `undefinedName' (a nil value)");
    luaL_setfilereader(nullptr);

    // The default reader reads disk files.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vandermoot_api_test_" + std::to_string(getpid()) + ".lua");
    {
        std::ofstream out(file);
        out << "return 7";
    }
    // With the hook cleared, lua_dofile reads the temporary file from disk and leaves its result
    // on the stack.
    ASSERT_EQ(lua_dofile(L, file.string().c_str()), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 7);
    std::filesystem::remove(file);
}

}  // namespace
