/*
 * Publish registers a binding, then Pin records the name and stores the global's new value in a
 * registry table keyed by this object's address. The destructor unregisters each name whose global
 * still equals its stored value, then drops the registry entry.
 */
#include "game/scripting/screenfunctions.h"

#include "core/scripting/luaobject.h"
#include "core/scripting/script.h"
#include "core/windows/windowmanagerlink.h"
#include "foundation/log/debuglog.h"
#include "lua/lua.h"

VScreenFunctions::~VScreenFunctions() {
    // The state of a window script that has gone is closed.
    if (!mState || WindowScriptState() != mState) return;
    lua_State* L = mState;
    LuaPopState restore(L);
    PushPinned(L);
    for (const char* name : mNames) {
        PushRawGlobal(L, name);
        lua_pushstring(L, name);
        lua_rawget(L, -3);
        // Stack: stored table, current global, stored value; raw equality means no newer screen
        // replaced the name.
        if (lua_rawequal(L, -1, -2)) UnregisterBinding(L, name);
        lua_pop(L, 2);
    }
    lua_pushlightuserdata(L, this);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

lua_State* VScreenFunctions::StateToPublish(const char* name) {
    lua_State* L = WindowScriptState();
    if (!L) DebugLog("Error: no window script for %s", name);
    return L;
}

lua_State* VScreenFunctions::WindowScriptState() {
    TWindowManagerLink* manager = GetWindowManagerLink();
    TScript* script = manager ? manager->GetScript() : nullptr;
    return script ? script->GetState() : nullptr;
}

void VScreenFunctions::Pin(lua_State* L, const char* name) {
    mState = L;
    mNames.push_back(name);
    LuaPopState restore(L);
    PushPinned(L);
    lua_pushstring(L, name);
    PushRawGlobal(L, name);
    lua_rawset(L, -3);
}

void VScreenFunctions::PushPinned(lua_State* L) {
    lua_pushlightuserdata(L, this);
    lua_rawget(L, LUA_REGISTRYINDEX);
    // Reused when present, so all of this object's names share one table.
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlightuserdata(L, this);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}
