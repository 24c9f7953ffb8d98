// The C interface and the auxiliary library, used as a native module would:
// stack discipline, types, pushes, closures with upvalues, metatables,
// environments, references, buffers, argument errors and protected calls.
#include "lua/lauxlib.h"
#include "lua/lua.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/lua/apitesting.h"

namespace {

// Each assertion renders the whole stack, bottom first, through the fixture's stack(), so every
// step's effect on slot positions is visible.
TEST_F(ApiTest, StackManipulation)
{
    for (int i = 1; i <= 5; ++i)
        lua_pushnumber(L, i);
    EXPECT_EQ(lua_gettop(L), 5);
    lua_pushvalue(L, 2);
    EXPECT_EQ(stack(), "1 2 3 4 5 2");
    lua_remove(L, 1);
    EXPECT_EQ(stack(), "2 3 4 5 2");
    // lua_insert moves the top value (the copied 2) down into slot 2 and shifts the rest up by
    // one, so "2 3 4 5 2" becomes "2 2 3 4 5".
    lua_insert(L, 2);
    EXPECT_EQ(stack(), "2 2 3 4 5");
    // With "x" pushed the stack is six deep, so -3 names slot 4 (the 4); lua_replace pops "x" into
    // that slot and leaves the depth at five.
    lua_pushstring(L, "x");
    lua_replace(L, -3);  // counted with the new value still on top
    EXPECT_EQ(stack(), "2 2 3 x 5");
    // Growing the stack with lua_settop fills the new slots with nil.
    lua_settop(L, 7);
    EXPECT_EQ(stack(), "2 2 3 x 5 nil nil");
    // A negative argument counts from the top: 7 + (-3) + 1 = 5 slots remain, which drops the two
    // nils.
    lua_settop(L, -3);
    EXPECT_EQ(stack(), "2 2 3 x 5");
    lua_pop(L, 2);
    EXPECT_EQ(stack(), "2 2 3");
    // Once the stack is empty, any index, positive or negative, reads as LUA_TNONE, and the
    // conversions return null and 0 instead of failing.
    lua_settop(L, 0);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(lua_type(L, 1), LUA_TNONE);
    EXPECT_EQ(lua_type(L, -1), LUA_TNONE);
    EXPECT_STREQ(lua_typename(L, LUA_TNONE), "no value");
    EXPECT_EQ(lua_tostring(L, 3), nullptr);
    EXPECT_EQ(lua_toboolean(L, 3), 0);
}

// The 1000 slots are reserved before the pushes. Indices start at 1, so slot 1000 holds 999. A
// request for 100000 more is refused with a false result, not an error.
TEST_F(ApiTest, CheckStackGrowsTheStackAndRefusesTooMuch)
{
    EXPECT_TRUE(lua_checkstack(L, 1000));
    for (int i = 0; i < 1000; ++i)
        lua_pushnumber(L, i);
    EXPECT_EQ(lua_tonumber(L, 1000), 999);
    EXPECT_EQ(lua_tonumber(L, 1), 0);
    EXPECT_FALSE(lua_checkstack(L, 100000));
    lua_settop(L, 0);
}

TEST_F(ApiTest, TypesAndTests)
{
    // Only the address of anchor is used, as a distinct pointer for the light userdata; its value
    // is never read.
    int anchor;
    lua_pushnil(L);
    // Any non-zero int pushes true, so 7 reads back as 1 below.
    lua_pushboolean(L, 7);
    lua_pushlightuserdata(L, &anchor);
    lua_pushnumber(L, 1.5);
    lua_pushstring(L, "10");
    lua_newtable(L);
    lua_pushcfunction(L, [](lua_State*) { return 0; });
    lua_newuserdata(L, 4);
    lua_newthread(L);
    // The expected codes follow the push order. Light and full userdata share the name "userdata"
    // but have different type codes.
    const int expected[] = {LUA_TNIL,   LUA_TBOOLEAN,  LUA_TLIGHTUSERDATA, LUA_TNUMBER, LUA_TSTRING,
                            LUA_TTABLE, LUA_TFUNCTION, LUA_TUSERDATA,      LUA_TTHREAD};
    const char* names[] = {"nil", "boolean", "userdata", "number", "string", "table", "function", "userdata", "thread"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(lua_type(L, i + 1), expected[i]);
        EXPECT_STREQ(lua_typename(L, lua_type(L, i + 1)), names[i]);
    }
    EXPECT_EQ(lua_toboolean(L, 2), 1);
    EXPECT_EQ(lua_touserdata(L, 3), &anchor);
    // These tests check convertibility: the string "10" passes as a number and the number 1.5
    // passes as a string, but a table is not a string.
    EXPECT_TRUE(lua_isnumber(L, 5));
    EXPECT_TRUE(lua_isstring(L, 4));
    EXPECT_FALSE(lua_isstring(L, 6));
    EXPECT_TRUE(lua_iscfunction(L, 7));
    EXPECT_TRUE(lua_isuserdata(L, 3));
    EXPECT_TRUE(lua_isuserdata(L, 8));
    EXPECT_NE(lua_tothread(L, 9), nullptr);
    EXPECT_EQ(lua_tothread(L, 8), nullptr);
    // A table gives a stable, non-null identity pointer, while a number gives null.
    EXPECT_EQ(lua_topointer(L, 6), lua_topointer(L, 6));
    EXPECT_NE(lua_topointer(L, 6), nullptr);
    EXPECT_EQ(lua_topointer(L, 4), nullptr);
    EXPECT_NE(lua_tocfunction(L, 7), nullptr);
    EXPECT_EQ(lua_tocfunction(L, 6), nullptr);
    // Raw equality does no conversion, so the number 1.5 and the string "10" differ. A second "10"
    // equals the first because strings compare by content. An index past the top compares false
    // without an error.
    EXPECT_FALSE(lua_rawequal(L, 4, 5));
    lua_pushstring(L, "10");
    EXPECT_TRUE(lua_rawequal(L, 5, -1));
    EXPECT_TRUE(lua_equal(L, 5, -1));
    EXPECT_FALSE(lua_rawequal(L, 5, 100));
    EXPECT_STREQ(lua_version(), "Lua 5.0.2");
}

TEST_F(ApiTest, PushFormattedText)
{
    // Each call leaves its result on the stack, which is why the depth is three at the end. %f
    // prints 2.5 without trailing zeros and prints 1/3 to fourteen digits.
    const char* s = lua_pushfstring(L, "%s|%d|%f|%c|%%|%s", "text", -42, 2.5, 'z', "end");
    EXPECT_STREQ(s, "text|-42|2.5|z|%|end");
    EXPECT_EQ(lua_type(L, -1), LUA_TSTRING);
    EXPECT_STREQ(lua_pushfstring(L, "%f", 1.0 / 3), "0.33333333333333");
    EXPECT_STREQ(lua_pushfstring(L, "no directives"), "no directives");
    EXPECT_EQ(lua_gettop(L), 3);
}

// Upvalue 1 is a running count. It is incremented and written back through lua_replace on the
// pseudo-index, so the new value persists into the next call. Upvalue 2 is returned unchanged. The
// third result is true because the closure has only two upvalues, so upvalue index 3 is none.
int counter(lua_State* L)
{
    lua_Number n = lua_tonumber(L, lua_upvalueindex(1)) + 1;
    lua_pushnumber(L, n);
    lua_replace(L, lua_upvalueindex(1));
    lua_pushnumber(L, n);
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushboolean(L, lua_isnone(L, lua_upvalueindex(3)));
    return 3;
}

TEST_F(ApiTest, NativeClosuresKeepTheirUpvalues)
{
    lua_pushnumber(L, 10);
    lua_pushstring(L, "label");
    lua_pushcclosure(L, counter, 2);
    EXPECT_EQ(lua_gettop(L), 1);
    // Starting from 10, the three calls yield 11, 12 and 13. The closure in slot 1 is copied
    // before each call because lua_call consumes the function it calls.
    for (int expected = 11; expected <= 13; ++expected) {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 3);
        EXPECT_EQ(lua_tonumber(L, -3), expected);
        EXPECT_STREQ(lua_tostring(L, -2), "label");
        EXPECT_TRUE(lua_toboolean(L, -1));
        lua_pop(L, 3);
    }
}

// A global written with lua_settable is visible both through lua_gettable and raw through
// LUA_GLOBALSINDEX. The registry is a separate table, so the same key reads nil there.
TEST_F(ApiTest, GlobalsRegistryAndTableAccess)
{
    lua_pushstring(L, "answer");
    lua_pushnumber(L, 42);
    lua_settable(L, LUA_GLOBALSINDEX);
    lua_pushstring(L, "answer");
    lua_gettable(L, LUA_GLOBALSINDEX);
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    lua_pushstring(L, "answer");
    lua_rawget(L, LUA_GLOBALSINDEX);
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    lua_pushstring(L, "answer");
    lua_rawget(L, LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);

    lua_newtable(L);
    lua_pushstring(L, "v");
    // lua_rawseti pops the value into t[5]. t[6] was never set, so it reads nil.
    lua_rawseti(L, 1, 5);
    lua_rawgeti(L, 1, 5);
    EXPECT_STREQ(lua_tostring(L, -1), "v");
    lua_rawgeti(L, 1, 6);
    EXPECT_TRUE(lua_isnil(L, -1));
}

// indexHandler is called like any __index function with (table, key) and answers with a string
// that names the missing key.
int indexHandler(lua_State* L)
{
    lua_pushfstring(L, "missing %s", lua_tostring(L, 2));
    return 1;
}

TEST_F(ApiTest, MetatablesOfTablesAndUserdataOnly)
{
    lua_newtable(L);  // 1: object
    lua_newtable(L);  // 2: metatable
    lua_pushstring(L, "__index");
    lua_pushcfunction(L, indexHandler);
    lua_rawset(L, 2);
    // A new table has no metatable. Nothing is popped after the false result because
    // lua_getmetatable pushes nothing in that case.
    EXPECT_FALSE(lua_getmetatable(L, 1));
    lua_pushvalue(L, 2);
    EXPECT_TRUE(lua_setmetatable(L, 1));
    ASSERT_TRUE(lua_getmetatable(L, 1));
    EXPECT_TRUE(lua_rawequal(L, -1, 2));
    lua_pop(L, 1);
    lua_pushstring(L, "key");
    lua_gettable(L, 1);  // through __index
    EXPECT_STREQ(lua_tostring(L, -1), "missing key");
    lua_pop(L, 1);
    lua_pushstring(L, "key");
    lua_rawget(L, 1);  // not through __index
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);

    // A number cannot be given a metatable of its own, so setting one reports 0 and reading one
    // back finds none.
    lua_pushnumber(L, 1);
    lua_pushvalue(L, 2);
    EXPECT_FALSE(lua_setmetatable(L, -2));  // numbers have only the type-wide one
    EXPECT_FALSE(lua_getmetatable(L, -1));
    lua_pop(L, 1);

    lua_newuserdata(L, 1);
    lua_pushvalue(L, 2);
    EXPECT_TRUE(lua_setmetatable(L, -2));
    EXPECT_TRUE(lua_getmetatable(L, -1));
    lua_pop(L, 1);
    // Setting nil clears the userdata's metatable. lua_settop(L, 2) then drops the userdata and
    // leaves the object and its metatable.
    lua_pushnil(L);
    EXPECT_TRUE(lua_setmetatable(L, -2));  // nil removes it
    EXPECT_FALSE(lua_getmetatable(L, -1));
    lua_settop(L, 2);

    // Type-wide metatables: a table is stored, anything else is ignored.
    lua_pushstring(L, "len");
    // "len" is stored raw in the metatable itself, beside __index. The string lookup at the end
    // therefore shows which table it reached; a call to indexHandler would have produced "missing
    // len" instead.
    lua_pushstring(L, "from the type-wide table");
    lua_rawset(L, 2);
    // Until one is set, the string type has no type-wide metatable and nil is pushed.
    lua_getdefaultmetatable(L, LUA_TSTRING);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_setdefaultmetatable(L, LUA_TSTRING);
    // This number is ignored, so the table set just before remains the type-wide metatable, as the
    // raw comparison confirms.
    lua_pushnumber(L, 5);
    lua_setdefaultmetatable(L, LUA_TSTRING);
    lua_getdefaultmetatable(L, LUA_TSTRING);
    EXPECT_TRUE(lua_rawequal(L, -1, 2));
    lua_pop(L, 1);
    lua_pushstring(L, "abc");
    EXPECT_FALSE(lua_getmetatable(L, -1));  // the type-wide one is not its own
    lua_pushstring(L, "len");
    lua_gettable(L, -2);  // but indexing reads the type-wide table
    EXPECT_STREQ(lua_tostring(L, -1), "from the type-wide table");
    // The stack holds four values: the object, the metatable, "abc" and the looked-up text.
    EXPECT_EQ(lua_gettop(L), 4);
}

TEST_F(ApiTest, EnvironmentsOfNativeFunctionsAreTheGlobals)
{
    // The C function's environment reads as the globals table, and lua_setfenv on it reports 0. A
    // number, which has no environment, also yields the globals.
    lua_pushcfunction(L, counter);
    lua_getfenv(L, 1);
    EXPECT_TRUE(lua_rawequal(L, -1, LUA_GLOBALSINDEX));
    lua_newtable(L);
    EXPECT_FALSE(lua_setfenv(L, 1));  // only script functions take another
    lua_pushnumber(L, 3);
    lua_getfenv(L, -1);
    EXPECT_TRUE(lua_rawequal(L, -1, LUA_GLOBALSINDEX));
}

TEST_F(ApiTest, ReferencesReuseFreedSlots)
{
    // luaL_ref pops the top value into the table under a new positive integer key and returns that
    // key. Pushing nil returns LUA_REFNIL.
    lua_newtable(L);
    lua_pushstring(L, "a");
    int a = luaL_ref(L, 1);
    lua_pushstring(L, "b");
    int b = luaL_ref(L, 1);
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    lua_pushnil(L);
    EXPECT_EQ(luaL_ref(L, 1), LUA_REFNIL);
    lua_rawgeti(L, 1, b);
    EXPECT_STREQ(lua_tostring(L, -1), "b");
    lua_pop(L, 1);
    // Releasing a puts its slot at the head of a free list kept at key 0. The next reference ("c")
    // therefore reuses a, while "d" gets a key distinct from both. Releasing LUA_NOREF and
    // LUA_REFNIL raises no error.
    luaL_unref(L, 1, a);
    lua_rawgeti(L, 1, 0);
    EXPECT_EQ(lua_tonumber(L, -1), a);  // the free list's head
    lua_pop(L, 1);
    lua_pushstring(L, "c");
    EXPECT_EQ(luaL_ref(L, 1), a);
    lua_pushstring(L, "d");
    int d = luaL_ref(L, 1);
    EXPECT_NE(d, a);
    EXPECT_NE(d, b);
    luaL_unref(L, 1, LUA_NOREF);
    luaL_unref(L, 1, LUA_REFNIL);

    lua_pushstring(L, "in registry");
    // lua_ref pops the string into the registry and lua_getref pushes it back, so the stack ends
    // with the table and the fetched string.
    int r = lua_ref(L, 1);
    lua_getref(L, r);
    EXPECT_STREQ(lua_tostring(L, -1), "in registry");
    lua_unref(L, r);
    EXPECT_EQ(lua_gettop(L), 2);
}

TEST_F(ApiTest, NamedMetatablesAndCheckedUserdata)
{
    // The first luaL_newmetatable creates the table and returns true. The second returns false but
    // still pushes the existing table, so slots 1 and 2 hold the same table.
    EXPECT_TRUE(luaL_newmetatable(L, "Widget"));
    EXPECT_FALSE(luaL_newmetatable(L, "Widget"));  // leaves the existing one
    EXPECT_TRUE(lua_rawequal(L, 1, 2));
    lua_settop(L, 0);
    void* payload = lua_newuserdata(L, 8);
    luaL_getmetatable(L, "Widget");
    lua_setmetatable(L, 1);
    // luaL_checkudata returns the payload only when the userdata's metatable is the one registered
    // under that name. A wrong name or a userdata without a metatable gives null, not an error.
    EXPECT_EQ(luaL_checkudata(L, 1, "Widget"), payload);
    EXPECT_EQ(luaL_checkudata(L, 1, "Gadget"), nullptr);
    lua_newuserdata(L, 8);
    EXPECT_EQ(luaL_checkudata(L, 2, "Widget"), nullptr);
    EXPECT_EQ(lua_gettop(L), 2);

    // The field is absent at first, so the result is 0. The field added raw afterwards goes into
    // the same registered table, so the userdata sees it.
    EXPECT_TRUE(luaL_getmetafield(L, 1, "__index") == 0);
    luaL_getmetatable(L, "Widget");
    lua_pushstring(L, "__name");
    lua_pushstring(L, "widget");
    lua_rawset(L, -3);
    lua_pop(L, 1);
    EXPECT_TRUE(luaL_getmetafield(L, 1, "__name"));
    EXPECT_STREQ(lua_tostring(L, -1), "widget");
}

// Narrow mode: 3000 pieces, with a number appended through luaL_addvalue every hundredth step, a
// single character and a 20000-byte value. luaL_addvalue takes its value from the stack top, so
// only the joined result remains at the end.
TEST_F(ApiTest, BuffersJoinLongTextInBothModes)
{
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        std::string piece = "piece" + std::to_string(i) + ";";
        luaL_addstring(&b, piece.c_str());
        expected += piece;
        if (i % 100 == 0) {
            lua_pushnumber(L, i);
            luaL_addvalue(&b);
            expected += std::to_string(i);
        }
    }
    luaL_putchar(&b, '!');
    expected += '!';
    std::string big(20000, 'q');
    lua_pushlstring(L, big.data(), big.size());
    luaL_addvalue(&b);
    expected += big;
    luaL_pushresult(&b);
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(std::string(lua_tostring(L, 1), lua_strlen(L, 1)), expected);
    lua_settop(L, 0);

    // Wide mode: code units start at 0x100, then a wide tail follows and the number 12 is appended
    // as the two units '1' and '2'. lua_strlen counts units: 10000 + 3 + 2 = 10005.
    luaL_wbuffinit(L, &b);
    std::vector<lua_WChar> wide;
    for (int i = 0; i < 10000; ++i) {
        lua_WChar unit = static_cast<lua_WChar>(0x100 + i);
        luaL_addwchar(&b, unit);
        wide.push_back(unit);
    }
    const lua_WChar tail[] = {'e', 'n', 'd'};
    luaL_addwlstring(&b, tail, 3);
    wide.insert(wide.end(), tail, tail + 3);
    lua_pushnumber(L, 12);
    luaL_addvalue(&b);  // numbers become wide text
    wide.push_back('1');
    wide.push_back('2');
    luaL_pushresult(&b);
    ASSERT_EQ(lua_gettop(L), 1);
    ASSERT_EQ(lua_type(L, 1), LUA_TWSTRING);
    ASSERT_EQ(lua_strlen(L, 1), wide.size());
    EXPECT_EQ(std::vector<lua_WChar>(lua_towstring(L, 1), lua_towstring(L, 1) + wide.size()), wide);

    luaL_wbuffinit(L, &b);  // an empty wide buffer still gives a wide string
    luaL_pushresult(&b);
    EXPECT_EQ(lua_type(L, -1), LUA_TWSTRING);
    EXPECT_EQ(lua_strlen(L, -1), 0u);
}

// Each check helper validates one argument and returns nothing, so only the error message raised
// in protectedCall is observed.
int checkNumberArg(lua_State* L)
{
    luaL_checknumber(L, 1);
    return 0;
}

int checkStringArg(lua_State* L)
{
    luaL_checkstring(L, 2);
    return 0;
}

// This helper returns the length it was given, so a successful check can be observed: 123 converts
// to "123", which has length 3.
int checkWideArg(lua_State* L)
{
    size_t length = 0;
    luaL_checkwstring(L, 1, &length);
    lua_pushnumber(L, static_cast<lua_Number>(length));
    return 1;
}

int checkAnyArg(lua_State* L)
{
    luaL_checkany(L, 1);
    return 0;
}

int checkTypeArg(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    return 0;
}

int raiseFormatted(lua_State* L) { return luaL_error(L, "failed with %d", 7); }

// The function shows as `?' because the host calls it directly, without a name.
TEST_F(ApiTest, ArgumentErrorsUseTheStandardMessages)
{
    std::string message;
    lua_pushstring(L, "x");
    EXPECT_EQ(protectedCall(checkNumberArg, 1, &message), LUA_ERRRUN);
    EXPECT_EQ(message, "bad argument #1 to `?' (number expected, got string)");

    lua_pushnumber(L, 1);
    EXPECT_EQ(protectedCall(checkStringArg, 1, &message), LUA_ERRRUN);
    // checkStringArg looks at argument 2, but only one argument was passed, so the message reads
    // "got no value".
    EXPECT_EQ(message, "bad argument #2 to `?' (string expected, got no value)");

    const lua_WChar units[] = {'a', 'b', 0};
    lua_pushnumber(L, 1);
    lua_pushwstringz(L, units);
    // A wide string is not accepted where a narrow string is expected.
    EXPECT_EQ(protectedCall(checkStringArg, 2, &message), LUA_ERRRUN);
    EXPECT_EQ(message, "bad argument #2 to `?' (string expected, got wstring)");

    lua_newtable(L);
    EXPECT_EQ(protectedCall(checkWideArg, 1, &message), LUA_ERRRUN);
    EXPECT_EQ(message, "bad argument #1 to `?' (wstring expected, got table)");

    // With zero arguments, luaL_checkany reports "value expected" and names no type.
    EXPECT_EQ(protectedCall(checkAnyArg, 0, &message), LUA_ERRRUN);
    EXPECT_EQ(message, "bad argument #1 to `?' (value expected)");

    lua_pushnumber(L, 1);
    EXPECT_EQ(protectedCall(checkTypeArg, 1, &message), LUA_ERRRUN);
    EXPECT_EQ(message, "bad argument #1 to `?' (table expected, got number)");

    EXPECT_EQ(protectedCall(raiseFormatted, 0, &message), LUA_ERRRUN);
    EXPECT_EQ(message, "failed with 7");  // no position inside a native function
    // protectedCall pops the message on failure, and lua_pcall consumes the function and its
    // arguments, so nothing is left over.
    EXPECT_EQ(lua_gettop(L), 0);

    // A number passes as wide text.
    lua_pushcfunction(L, checkWideArg);
    lua_pushnumber(L, 123);
    ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 3);
}

// The two numbers pushed before lua_error are left behind. lua_error takes the top value, the
// string, as the message.
int raiseInNative(lua_State* L)
{
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    lua_pushstring(L, "native failure");
    return lua_error(L);
}

TEST_F(ApiTest, NativeErrorInProtectedCallKeepsTheStackBalanced)
{
    lua_pushstring(L, "below");
    lua_pushcfunction(L, raiseInNative);
    lua_pushnumber(L, 5);
    // On failure, the function, its argument and the extra pushes are all discarded, so only
    // "below" and the message remain: depth 2.
    EXPECT_EQ(lua_pcall(L, 1, LUA_MULTRET, 0), LUA_ERRRUN);
    EXPECT_EQ(lua_gettop(L), 2);
    EXPECT_STREQ(lua_tostring(L, 2), "native failure");
    EXPECT_STREQ(lua_tostring(L, 1), "below");
    lua_pop(L, 1);
    // The state works on afterwards.
    lua_pushcfunction(L, [](lua_State* L) {
        lua_pushstring(L, "fine");
        return 1;
    });
    EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "fine");
    // The stack holds "below" and "fine".
    EXPECT_EQ(lua_gettop(L), 2);
}

// lua_next starts from a nil key. Passing back the last key (1) yields 0 and pops the key, which
// leaves only the table.
TEST_F(ApiTest, NextAndConcatAndXmove)
{
    lua_newtable(L);
    lua_pushstring(L, "v");
    lua_rawseti(L, 1, 1);
    lua_pushnil(L);
    ASSERT_TRUE(lua_next(L, 1));
    EXPECT_EQ(lua_tonumber(L, -2), 1);
    EXPECT_STREQ(lua_tostring(L, -1), "v");
    lua_pop(L, 1);
    EXPECT_FALSE(lua_next(L, 1));
    EXPECT_EQ(lua_gettop(L), 1);

    lua_pushstring(L, "a");
    lua_pushnumber(L, 1);
    lua_pushstring(L, "b");
    // lua_concat converts 1 to "1". A count of 0 pushes an empty string, and a count of 1 leaves
    // the top value as it is, so the stack holds the table, "a1b" and "".
    lua_concat(L, 3);
    EXPECT_STREQ(lua_tostring(L, -1), "a1b");
    lua_concat(L, 0);
    EXPECT_STREQ(lua_tostring(L, -1), "");
    lua_concat(L, 1);
    EXPECT_EQ(lua_gettop(L), 3);

    // lua_newthread pushes the thread onto L as slot 4. lua_xmove pops both numbers from L and
    // pushes them onto other, so L ends at depth 4.
    lua_State* other = lua_newthread(L);
    lua_pushnumber(L, 8);
    lua_pushnumber(L, 9);
    lua_xmove(L, other, 2);
    EXPECT_EQ(lua_gettop(other), 2);
    EXPECT_EQ(lua_tonumber(other, 1), 8);
    EXPECT_EQ(lua_gettop(L), 4);
}

// Level 1 gives "chunk:1: " and level 2 gives empty text, so the joined result is "chunk:1: |".
int whereAndRaise(lua_State* L)
{
    luaL_where(L, 1);  // the chunk that called this function
    lua_pushstring(L, "|");
    luaL_where(L, 2);  // its caller is the host: no position
    lua_concat(L, 3);
    return 1;
}

int checkTable(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    return 0;
}

// The chunk name "=chunk" makes messages start with "chunk:". The result is the returned text, the
// type name of a non-string result, or "error: " followed by the message. The stack is popped on
// every path.
std::string runCode(lua_State* L, const std::string& code)
{
    if (luaL_loadbuffer(L, code.data(), code.size(), "=chunk") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        return "error: " + message;
    }
    std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : lua_typename(L, lua_type(L, -1));
    lua_pop(L, 1);
    return result;
}

TEST_F(ApiTest, PositionsAndFunctionNamesInErrors)
{
    lua_register(L, "where", whereAndRaise);
    lua_register(L, "check", checkTable);
    lua_newuserdata(L, 4);  // ud: a userdata with a method m = check
    lua_newtable(L);
    lua_pushstring(L, "__index");
    lua_newtable(L);
    lua_pushstring(L, "m");
    lua_pushcfunction(L, checkTable);
    lua_rawset(L, -3);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    // The key is inserted below the userdata so that lua_rawset receives the key and then the
    // value.
    lua_pushstring(L, "ud");
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);

    EXPECT_EQ(runCode(L, "local s = where()\nreturn s"), "chunk:1: |");
    // The function name in the message comes from the field the call reads: t.f gives `f'.
    EXPECT_EQ(runCode(L, "local t = {f = check}\nt.f(5)"),
              "error: chunk:2: bad argument #1 to `f' (table expected, got number)");
    EXPECT_EQ(runCode(L, "\ncheck(nil)"), "error: chunk:2: bad argument #1 to `check' (table expected, got nil)");
    // In a method call the userdata is self, so argument 1 is reported as "calling `m' on bad
    // self".
    EXPECT_EQ(runCode(L, "ud:m()"), "error: chunk:1: calling `m' on bad self (table expected, got userdata)");
    // t:m() passes t itself as self, and t is a table, so the check passes.
    EXPECT_EQ(runCode(L, "local t = {m = check}\nt:m()\nreturn 'fine'"), "fine");
    EXPECT_EQ(lua_gettop(L), 0);
}

int allocateTooMuch(lua_State* L)
{
    // The requested size, near the largest size_t, can never be satisfied.
    lua_newuserdata(L, static_cast<size_t>(-1) - 8);
    return 0;
}

TEST_F(ApiTest, ImpossibleAllocationIsAMemoryError)
{
    lua_pushstring(L, "below");
    // lua_cpcall runs the function protected. The failure comes back as LUA_ERRMEM with "not
    // enough memory" on top of "below".
    EXPECT_EQ(lua_cpcall(L, allocateTooMuch, nullptr), LUA_ERRMEM);
    EXPECT_STREQ(lua_tostring(L, -1), "not enough memory");
    EXPECT_EQ(lua_gettop(L), 2);
    lua_newtable(L);  // the state goes on working
    EXPECT_EQ(lua_gettop(L), 3);
}

// Conversion truncates toward zero (2.9 gives 2, -2.9 gives -2), NaN gives 0, and out-of-range
// values clamp to the type's limits. For example, 3e10 clamps to INT_MAX but converts exactly as a
// long. luaL_optint finds argument 2 absent and converts its default c.n the same way.
TEST_F(ApiTest, IntegerArgumentsOfAnyNumberAreDefined)
{
    struct Case {
        lua_Number n;
        int asInt;
        long asLong;
    };
    const Case cases[] = {
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {std::nan(""), 0, 0},
        {HUGE_VAL, INT_MAX, LONG_MAX},
        {-HUGE_VAL, INT_MIN, LONG_MIN},
        {3e10, INT_MAX, 30000000000L},
        {-1e300, INT_MIN, LONG_MIN},
    };
    for (const Case& c : cases) {
        lua_settop(L, 0);
        lua_pushnumber(L, c.n);
        EXPECT_EQ(luaL_checkint(L, 1), c.asInt) << c.n;
        EXPECT_EQ(luaL_checklong(L, 1), c.asLong) << c.n;
        EXPECT_EQ(luaL_optint(L, 2, c.n), c.asInt) << c.n;
    }
}

}  // namespace
