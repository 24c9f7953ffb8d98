// The fixture of the C interface's tests: a fresh state, the stack as text,
// and a protected call that keeps the message.
#pragma once

#include "lua/lua.h"

#include <gtest/gtest.h>

#include <string>

class ApiTest : public ::testing::Test {
protected:
    ApiTest() : L(lua_open()) {}
    ~ApiTest() override { lua_close(L); }

    // The stack as text, bottom first: numbers, strings, else type names.
    std::string stack()
    {
        std::string out;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (i > 1)
                out += ' ';
            if (lua_type(L, i) == LUA_TNUMBER || lua_type(L, i) == LUA_TSTRING) {
                lua_pushvalue(L, i);  // convert a copy, not the slot
                out += lua_tostring(L, -1);
                lua_pop(L, 1);
            } else {
                out += lua_typename(L, lua_type(L, i));
            }
        }
        return out;
    }

    // Calls f(args...) in protection; the status, with the message in *message.
    int protectedCall(lua_CFunction f, int nargs, std::string* message)
    {
        lua_pushcfunction(L, f);
        lua_insert(L, -(nargs + 1));
        int status = lua_pcall(L, nargs, 0, 0);
        if (status != 0) {
            *message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(not text)";
            lua_pop(L, 1);
        }
        return status;
    }

    lua_State* L;
};
