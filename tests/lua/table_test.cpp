// Tables: array and hash parts and their growth, key normalisation, reads
// and writes through the C interface, traversal under assignment, the
// element count of lua_gettablesize and getn/setn.
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "lua/state.h"
#include "lua/table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace script {

namespace {

// Each test runs on its own state, and the helpers use raw access, so no metamethods are involved.
class TableTest : public ::testing::Test {
protected:
    TableTest() : L(lua_open()) {}
    ~TableTest() override { lua_close(L); }

    // A new table on the stack.
    Table* pushTable()
    {
        lua_newtable(L);
        // The table stays on the stack, which keeps it reachable while the test inspects its parts
        // through the returned pointer.
        return asTable(L->top - 1);
    }

    // A negative index is turned into an absolute one before the helpers push, because each push
    // shifts relative indices: with one item on the stack, -1 becomes 1.
    int absolute(int t) { return t < 0 ? lua_gettop(L) + 1 + t : t; }

    void setIntInt(int t, lua_Number key, lua_Number value)
    {
        t = absolute(t);
        lua_pushnumber(L, key);
        lua_pushnumber(L, value);
        lua_rawset(L, t);
    }

    // The value under a number key as a number, or NAN for nil.
    double getNumberKey(int t, lua_Number key)
    {
        t = absolute(t);
        lua_pushnumber(L, key);
        lua_rawget(L, t);
        // nil maps to NAN, so absence is checked with std::isnan; a stored NaN value would look
        // the same.
        double v = lua_isnil(L, -1) ? NAN : lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    }

    lua_State* L;
};

// Runs body(L) under lua_cpcall; returns the status and stores the message.
int protectedRun(lua_State* L, lua_CFunction body, std::string* message)
{
    // lua_cpcall runs body and catches any error raised inside it.
    int status = lua_cpcall(L, body, nullptr);
    // On error the message is on top. A non-string value gives an empty message, and popping it
    // leaves the stack as it was; on success message is not touched.
    if (status != 0) {
        *message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
    }
    return status;
}

TEST_F(TableTest, ListItemsGoToTheArrayPart)
{
    Table* t = pushTable();
    for (int i = 1; i <= 1000; ++i) {
        lua_pushnumber(L, i * 2);
        lua_rawseti(L, -2, i);
    }
    // 1000 consecutive keys from 1 fill an array part grown to the next power of two, 1024, and
    // nothing goes into the hash part.
    EXPECT_EQ(t->arraySize, 1024);
    EXPECT_TRUE(tableHasNoNodes(t));
    for (int i = 1; i <= 1000; ++i)
        EXPECT_EQ(getNumberKey(-1, i), i * 2.0);
}

TEST_F(TableTest, SparseKeysStayInTheHashPart)
{
    Table* t = pushTable();
    setIntInt(-1, 1, 10);
    setIntInt(-1, 1000000, 20);
    setIntInt(-1, 50, 30);
    setIntInt(-1, -4, 40);
    // Key 1 may sit in the array, but the sparse keys 1000000, 50 and -4 do not make it grow.
    EXPECT_LE(t->arraySize, 1);
    EXPECT_EQ(getNumberKey(-1, 1000000), 20);
    EXPECT_EQ(getNumberKey(-1, 50), 30);
    EXPECT_EQ(getNumberKey(-1, -4), 40);
    EXPECT_TRUE(std::isnan(getNumberKey(-1, 2)));
}

TEST_F(TableTest, ArrayShrinksWhenMostListItemsAreGone)
{
    Table* t = pushTable();
    for (int i = 1; i <= 64; ++i)
        setIntInt(-1, i, i);
    EXPECT_EQ(t->arraySize, 64);
    // Clearing keys 2 to 64 leaves only key 1, and the array keeps its size until a resize counts
    // the integer keys again.
    for (int i = 2; i <= 64; ++i) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
    // A resize happens once the hash part is full; force one with new keys.
    for (int i = 0; i < 40; ++i) {
        lua_pushfstring(L, "k%d", i);
        lua_pushnumber(L, i);
        lua_rawset(L, -3);
    }
    // At the resize only key 1 is left among the list items, so the array shrinks below 64 and key
    // 64 stays absent.
    EXPECT_LT(t->arraySize, 64);
    EXPECT_EQ(getNumberKey(-1, 1), 1);
    EXPECT_TRUE(std::isnan(getNumberKey(-1, 64)));
}

TEST_F(TableTest, NumberKeysAreNormalised)
{
    pushTable();
    // 2.0 and 2 are one key, -0.0 and 0.0 are one key, and 1.5 is not rounded to 1.
    setIntInt(-1, 2.0, 1);
    setIntInt(-1, -0.0, 5);
    setIntInt(-1, 1.5, 7);
    EXPECT_EQ(getNumberKey(-1, 2), 1);
    EXPECT_EQ(getNumberKey(-1, 0.0), 5);
    EXPECT_EQ(getNumberKey(-1, 1.5), 7);
    EXPECT_TRUE(std::isnan(getNumberKey(-1, 1.0)));
}

TEST_F(TableTest, LargeTableOfIntegerAndStringKeysRoundTrips)
{
    pushTable();
    const int count = 20000;
    // 20000 list items and 20000 string keys are mixed, so both parts grow together.
    for (int i = 1; i <= count; ++i) {
        setIntInt(-1, i, -i);
        lua_pushfstring(L, "key%d", i);
        lua_pushnumber(L, i);
        lua_rawset(L, -3);
    }
    // Remove every third entry of both kinds.
    for (int i = 3; i <= count; i += 3) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
        lua_pushfstring(L, "key%d", i);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    // Every third key of each kind must read nil and all others their values, and each round pops
    // both results.
    for (int i = 1; i <= count; ++i) {
        bool gone = i % 3 == 0;
        lua_rawgeti(L, -1, i);
        EXPECT_EQ(lua_isnil(L, -1), gone) << i;
        if (!gone) {
            EXPECT_EQ(lua_tonumber(L, -1), -i);
        }
        lua_pushfstring(L, "key%d", i);
        lua_rawget(L, -3);
        EXPECT_EQ(lua_isnil(L, -1), gone) << i;
        if (!gone) {
            EXPECT_EQ(lua_tonumber(L, -1), i);
        }
        lua_pop(L, 2);
    }
    // Only the table is left, so no round left anything behind.
    EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(TableTest, OtherKeyTypesWork)
{
    pushTable();
    // The address of a local gives a light userdata key that the lookup can push again.
    int anchor = 0;
    lua_pushboolean(L, 1);
    lua_pushstring(L, "true key");
    lua_rawset(L, -3);
    lua_pushlightuserdata(L, &anchor);
    lua_pushstring(L, "light key");
    lua_rawset(L, -3);
    lua_newtable(L);  // a table as key, kept at index 2
    lua_pushvalue(L, 2);
    lua_pushstring(L, "table key");
    // From here the table is addressed as 1, because the key table sits above it at 2.
    lua_rawset(L, 1);
    const lua_WChar wideKey[] = {'k', 0};
    lua_pushwstringz(L, wideKey);
    lua_pushstring(L, "wide key");
    lua_rawset(L, 1);

    lua_pushboolean(L, 1);
    lua_rawget(L, 1);
    EXPECT_STREQ(lua_tostring(L, -1), "true key");
    lua_pushlightuserdata(L, &anchor);
    lua_rawget(L, 1);
    EXPECT_STREQ(lua_tostring(L, -1), "light key");
    lua_pushvalue(L, 2);
    lua_rawget(L, 1);
    EXPECT_STREQ(lua_tostring(L, -1), "table key");
    lua_pushwstringz(L, wideKey);
    lua_rawget(L, 1);
    EXPECT_STREQ(lua_tostring(L, -1), "wide key");
    lua_pushstring(L, "k");  // the 8-bit "k" is another key
    lua_rawget(L, 1);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pushboolean(L, 0);
    lua_rawget(L, 1);
    EXPECT_TRUE(lua_isnil(L, -1));
}

// "n3" for the number key 3, "s3" for the string key "s3".
std::string keyText(char kind, int i)
{
    // 16 bytes hold the kind letter, a sign, up to 10 digits of an int and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%c%d", kind, i);
    return text;
}

TEST_F(TableTest, NextVisitsEveryKeyOnceWhileExistingFieldsChange)
{
    pushTable();
    std::set<std::string> expected;
    for (int i = 1; i <= 10; ++i) {
        setIntInt(-1, i, i);
        expected.insert(keyText('n', i));
    }
    for (int i = 0; i < 50; ++i) {
        lua_pushfstring(L, "s%d", i);
        lua_pushnumber(L, i);
        lua_rawset(L, -3);
        expected.insert(keyText('s', i));
    }
    // A multiset counts repeats, so a key visited twice would make its size larger than expected.
    std::multiset<std::string> seen;
    int step = 0;
    lua_pushnil(L);
    // lua_next replaces the key on top with the next key and its value, and returns 0 after the
    // last key, which it pops.
    while (lua_next(L, 1)) {
        std::string name = lua_type(L, -2) == LUA_TNUMBER ? keyText('n', static_cast<int>(lua_tonumber(L, -2)))
                                                           : lua_tostring(L, -2);
        seen.insert(name);
        // Popping the value leaves the key for the next lua_next call.
        lua_pop(L, 1);
        // Alternately clear and overwrite the current field.
        lua_pushvalue(L, -1);
        if (step++ % 2 == 0)
            lua_pushnil(L);
        else
            lua_pushnumber(L, 99);
        lua_rawset(L, 1);
    }
    EXPECT_EQ(seen.size(), expected.size());
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), expected);
    // The last lua_next popped the final key, leaving only the table.
    EXPECT_EQ(lua_gettop(L), 1);
}

int nextWithForeignKey(lua_State* L)
{
    lua_newtable(L);
    lua_pushstring(L, "a");
    lua_pushnumber(L, 1);
    lua_rawset(L, -3);
    lua_pushstring(L, "not a key of this table");
    // The key is not in the table, so next raises an error instead of returning, and the function
    // never reaches its return.
    lua_next(L, -2);
    return 0;
}

int setNilKey(lua_State* L)
{
    lua_newtable(L);
    lua_pushnil(L);
    lua_pushnumber(L, 1);
    lua_rawset(L, -3);
    return 0;
}

int setNanKey(lua_State* L)
{
    lua_newtable(L);
    lua_pushnumber(L, NAN);
    lua_pushnumber(L, 1);
    lua_rawset(L, -3);
    return 0;
}

TEST_F(TableTest, BadKeysRaiseErrors)
{
    std::string message;
    // Each body runs under lua_cpcall, and protectedRun pops the message, so the stack ends empty.
    EXPECT_EQ(protectedRun(L, nextWithForeignKey, &message), LUA_ERRRUN);
    EXPECT_EQ(message, "invalid key for `next'");
    EXPECT_EQ(protectedRun(L, setNilKey, &message), LUA_ERRRUN);
    EXPECT_EQ(message, "table index is nil");
    EXPECT_EQ(protectedRun(L, setNanKey, &message), LUA_ERRRUN);
    EXPECT_EQ(message, "table index is NaN");
    EXPECT_EQ(lua_gettop(L), 0);
    // Reading nil and NaN keys is allowed and finds nothing.
    pushTable();
    lua_pushnil(L);
    lua_rawget(L, -2);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pushnumber(L, NAN);
    lua_rawget(L, -3);
    EXPECT_TRUE(lua_isnil(L, -1));
}

TEST_F(TableTest, TableSizeCountsAsTheInterfaceSays)
{
    // Each case gives raw number keys, an optional n field and the size lua_gettablesize must
    // report.
    struct Case {
        const char* name;
        std::map<double, double> numberKeys;
        bool hasN;
        double n;
        int expected;
    } cases[] = {
        {"empty", {}, false, 0, 0},
        {"hole inside", {{1, 1}, {2, 2}, {4, 4}}, false, 0, 4},
        {"n field", {{1, 1}}, true, 7, 7},
        {"n truncated", {}, true, 3.9, 3},
        {"hash key beyond the array", {{1, 1}, {100, 1}}, false, 0, 100},
        {"fractional key", {{2.5, 1}}, false, 0, 2},
        {"huge key", {{1e12, 1}}, false, 0, INT_MAX},
        {"negative keys only", {{-5, 1}}, false, 0, 0},
    };
    // A numeric n wins and is truncated, so 3.9 gives 3. Otherwise the result is the largest
    // positive number key, cut to an integer and capped at INT_MAX: keys 1, 2 and 4 give 4, 2.5
    // gives 2, 1e12 gives INT_MAX, and no positive key gives 0.
    for (const auto& c : cases) {
        pushTable();
        for (const auto& [k, v] : c.numberKeys)
            setIntInt(-1, k, v);
        if (c.hasN) {
            lua_pushstring(L, "n");
            lua_pushnumber(L, c.n);
            lua_rawset(L, -3);
        }
        EXPECT_EQ(lua_gettablesize(L, -1), c.expected) << c.name;
        lua_pop(L, 1);
    }
    // A non-number "n" is ignored; a non-table has size 0.
    pushTable();
    setIntInt(-1, 1, 1);
    lua_pushstring(L, "n");
    lua_pushstring(L, "x");
    lua_rawset(L, -3);
    // An n holding a string is ignored, so the size falls back to key 1.
    EXPECT_EQ(lua_gettablesize(L, -1), 1);
    lua_pushnumber(L, 3);
    // The number 3 is not a table, so its size is 0.
    EXPECT_EQ(lua_gettablesize(L, -1), 0);
}

TEST_F(TableTest, GetnUsesTheFieldThenSetnSizesThenTheBorder)
{
    pushTable();
    for (int i = 1; i <= 5; ++i)
        setIntInt(-1, i, i);
    setIntInt(-1, 7, 7);
    // Keys 1 to 5 and 7 exist. With no n and no setn, getn stops at the first border, 5.
    EXPECT_EQ(luaL_getn(L, 1), 5);  // first border
    // With no n field, setn keeps the size aside, and getn returns that size while the table has
    // no n.
    luaL_setn(L, 1, 2);
    EXPECT_EQ(luaL_getn(L, 1), 2);  // kept aside, the table has no "n"
    lua_pushstring(L, "n");
    lua_rawget(L, 1);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);

    lua_pushstring(L, "n");
    lua_pushnumber(L, 9);
    lua_rawset(L, 1);
    // A numeric n field takes priority over the size setn kept aside.
    EXPECT_EQ(luaL_getn(L, 1), 9);
    luaL_setn(L, 1, 4);  // with a numeric "n", setn writes the field
    lua_pushstring(L, "n");
    lua_rawget(L, 1);
    EXPECT_EQ(lua_tonumber(L, -1), 4);
    lua_pop(L, 1);

    pushTable();
    // A new empty table has size 0, and a top of 2 shows getn leaves nothing behind on the stack.
    EXPECT_EQ(luaL_getn(L, -1), 0);
    EXPECT_EQ(lua_gettop(L), 2);
}

}  // namespace

}  // namespace script
