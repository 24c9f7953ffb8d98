/*
 * Tests the message binding on a bare state that has only the base library and the message
 * metatable. Scripts may read type and name through __index, and any other key gives nil.
 * ToMessage gives null for any value that is not a pushed message and leaves the stack as it was.
 * The __gc handler deletes a message once, however often it is called, and closing the state
 * deletes messages still alive. The metatable sits in the registry, and registering it again keeps
 * the same table.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/app/message.h"
#include "core/scripting/messagescript.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "lua/lualib.h"
#include "tests/core/scripting/countedmessage.h"

namespace {

class MessageScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = lua_open();
        luaopen_base(L);
        // This drops anything that opening the library left on the stack, so each test's indices
        // start at 1.
        lua_settop(L, 0);
        RegisterMessageMetatable(L);
    }
    void TearDown() override {
        // L is null when a test has already closed the state itself.
        if (L) lua_close(L);
    }

    // Runs a chunk; returns its error text, empty on success.
    std::string Run(const std::string& code, int results = 0) {
        // A load error and a run error both leave the message on top, and it is popped so the
        // stack is as before. On success the results stay, so Run(code, 4) leaves them at indices
        // 1 to 4.
        if (luaL_loadbuffer(L, code.data(), code.size(), "test") != 0 || lua_pcall(L, 0, results, 0) != 0) {
            // A non-string error value is reported as "?".
            std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
            return error;
        }
        return "";
    }

    void SetGlobal(const char* name, TMessage* message) {
        lua_pushstring(L, name);
        PushMessage(L, message);
        lua_settable(L, LUA_GLOBALSINDEX);
    }

    void Collect() { lua_setgcthreshold(L, 0); }

    lua_State* L = nullptr;
    int deletions = 0;
};

TEST_F(MessageScriptTest, ScriptsReadTypeAndNameOnly) {
    SetGlobal("m", new CountedMessage(TMessage::kQuitNow, "close", deletions));
    ASSERT_EQ(Run("return m.type, m.name, m.target, m[1]", 4), "");
    EXPECT_EQ(lua_tonumber(L, 1), 5);
    EXPECT_STREQ(lua_tostring(L, 2), "close");
    EXPECT_TRUE(lua_isnil(L, 3));
    EXPECT_TRUE(lua_isnil(L, 4));
    lua_settop(L, 0);
}

TEST_F(MessageScriptTest, ReaderGivesNothingForANilMessage) {
    SetGlobal("m", new CountedMessage(TMessage::kGeneric, "", deletions));
    // In this Lua version a vararg function sees its arguments in the table arg, with their number
    // in arg.n. With nil in place of the message, the reader returns no values at all, not even a
    // nil; with m it returns one.
    ASSERT_EQ(Run("local function count(...) return arg.n end\n"
                  "return count(getmetatable(m).__index(nil, 'type')), count(getmetatable(m).__index(m, 'type'))",
                  2),
              "");
    EXPECT_EQ(lua_tonumber(L, 1), 0);
    EXPECT_EQ(lua_tonumber(L, 2), 1);
    lua_settop(L, 0);
}

TEST_F(MessageScriptTest, NilOrForeignValuesGiveNoMessage) {
    lua_pushnil(L);
    lua_pushnumber(L, 7);
    lua_newtable(L);
    lua_newuserdata(L, 16);
    lua_pushstring(L, "text");
    // The foreign userdata shows that ToMessage checks more than the value being userdata.
    for (int index = 1; index <= 5; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(ToMessage(L, index), nullptr);
    }
    EXPECT_EQ(ToMessage(L, 9), nullptr);  // past the top
    EXPECT_EQ(lua_gettop(L), 5);
    lua_settop(L, 0);

    // A null message is pushed as nil.
    PushMessage(L, nullptr);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
}

TEST_F(MessageScriptTest, ToMessageGivesBackThePushedMessage) {
    auto* message = new CountedMessage(TMessage::kButtonPress, "ok", deletions);
    PushMessage(L, message);
    lua_pushnumber(L, 1);
    EXPECT_EQ(ToMessage(L, -2), message);
    EXPECT_EQ(ToMessage(L, 1), message);
    EXPECT_EQ(lua_gettop(L), 2);
    lua_settop(L, 0);
}

TEST_F(MessageScriptTest, CollectorDeletesTheMessageOnce) {
    SetGlobal("m", new CountedMessage(TMessage::kGeneric, "", deletions));
    // After two direct calls delete the message once, the collector's own later call finds nothing
    // left to delete.
    ASSERT_EQ(Run("local gc = getmetatable(m).__gc; gc(m); gc(m); m = nil"), "");
    EXPECT_EQ(deletions, 1);
    Collect();
    EXPECT_EQ(deletions, 1);

    SetGlobal("m", new CountedMessage(TMessage::kGeneric, "", deletions));
    ASSERT_EQ(Run("m = nil"), "");
    Collect();
    EXPECT_EQ(deletions, 2);
}

TEST_F(MessageScriptTest, ClosingTheStateDeletesLiveMessages) {
    SetGlobal("m", new CountedMessage(TMessage::kGeneric, "", deletions));
    // Closing the state runs the collector on m; L is cleared so TearDown does not close it again.
    lua_close(L);
    L = nullptr;
    EXPECT_EQ(deletions, 1);
}

TEST_F(MessageScriptTest, MetatableLivesInTheRegistry) {
    RegisterMessageMetatable(L);  // a second registration keeps the first table
    lua_pushstring(L, "qmMessageMetatable");
    lua_gettable(L, LUA_REGISTRYINDEX);
    ASSERT_TRUE(lua_istable(L, -1));
    for (const char* field : {"__index", "__gc"}) {
        lua_pushstring(L, field);
        // rawget reads the fields without going through any metamethod.
        lua_rawget(L, -2);
        EXPECT_TRUE(lua_isfunction(L, -1)) << field;
        lua_pop(L, 1);
    }
    lua_settop(L, 0);
}

}  // namespace
