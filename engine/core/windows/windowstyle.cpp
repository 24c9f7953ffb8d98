/*
 * Reads a window's style properties from Lua. A name is looked up in the window's description
 * table, then in the global default style, then up that style's chain of "parent" tables. When
 * nothing is found, the typed getters return the caller's default. Each getter goes through Read,
 * which takes the script's Lua state from the window manager link, and Find, which leaves the
 * found value on top of that state's stack.
 */
#include "core/windows/windowstyle.h"

#include "core/scripting/luaobject.h"
#include "core/scripting/script.h"
#include "lua/lua.h"
#include "lua/numbercast.h"
#include "core/windows/windowmanagerlink.h"
#include "foundation/log/debuglog.h"

namespace {

// t[name] for the table on top, replacing it; false (table popped) when the
// value is nil or the lookup failed.
bool ReplaceByField(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    if (!LuaGetTableProtected(L)) return false;
    if (!lua_isnil(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

// The global of that name pushed; false with nothing pushed when it is nil
// or the lookup failed.
bool PushGlobal(lua_State* L, const char* name) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    return ReplaceByField(L, name);
}

// The value on top read as a boolean: booleans and numbers only.
bool ToBool(lua_State* L) {
    switch (lua_type(L, -1)) {
    case LUA_TNIL:
        return false;
    case LUA_TBOOLEAN:
        return lua_toboolean(L, -1) != 0;
    case LUA_TNUMBER:
        return lua_tonumber(L, -1) != 0;
    // A string such as "1" is not parsed; it is logged and reads as false.
    case LUA_TSTRING:
        DebugLog("PopBool used on lua string %s", LuaToString(L, -1).c_str());
        return false;
    default:
        DebugLog("PopBool used on a type that isn't a number, a boolean, or nil. (type: %d)", lua_type(L, -1));
        return false;
    }
}

}  // namespace

TWindowStyle::TWindowStyle(TLuaTable* description) : mDescription(description) {}

TScript* TWindowStyle::Script() {
    TWindowManagerLink* link = GetWindowManagerLink();
    return link ? link->GetScript() : nullptr;
}

void TWindowStyle::PushDescription(lua_State* L) const {
    if (!mDescription) {
        lua_pushnil(L);
        return;
    }
    mDescription->Push();
    // The description may be pinned on another Lua state, so its value is moved onto L to end on
    // top there.
    if (mDescription->GetState() != L) lua_xmove(mDescription->GetState(), L, 1);
}

bool TWindowStyle::Find(lua_State* L, const char* name) const {
    // Every miss resets the stack to base, so a failed lookup leaves it as it was.
    int base = lua_gettop(L);
    PushDescription(L);
    for (int level = 0; level < kMaxChainDepth; ++level) {
        // The level's table sits on top: its field, or a global without a table.
        bool found;
        // Only level 0 can be a non-table (a nil description), so globals are searched only for a
        // window without a description.
        if (lua_istable(L, -1)) {
            // The lookup consumes this copy, which keeps the level table below it for the next
            // step.
            lua_pushvalue(L, -1);
            found = ReplaceByField(L, name);
        } else {
            found = PushGlobal(L, name);
        }
        if (found) {
            // Drops the level table so that only the found value remains above base.
            lua_remove(L, -2);
            return true;
        }
        // Next: the default style, then each style's "parent".
        bool next;
        // Example: a description without "font" falls back to gCurrentDefaultStyle.font, then to
        // gCurrentDefaultStyle.parent.font, and so on for up to kMaxChainDepth tables.
        if (level == 0) {
            lua_pop(L, 1);
            next = PushGlobal(L, "gCurrentDefaultStyle");
        } else {
            next = ReplaceByField(L, "parent");
        }
        if (!next || !lua_istable(L, -1)) {
            lua_settop(L, base);
            return false;
        }
    }
    // The depth cap ends a chain whose "parent" leads back to an earlier style.
    DebugLog("TWindowStyle: the default style chain is deeper than %d levels (a cycle?) looking up '%s'",
             kMaxChainDepth, name);
    lua_settop(L, base);
    return false;
}

template <typename T, typename Reader>
T TWindowStyle::Read(const char* name, T def, Reader read) const {
    TScript* script = Script();
    if (!script) return def;
    lua_State* L = script->GetState();
    LuaPopState guard(L);
    // The reader runs with the found value on top of L, where PopString and PopColor take it.
    return Find(L, name) ? read(*script, L) : def;
}

double TWindowStyle::GetNumber(const char* name, double def) const {
    return Read(name, def, [](TScript&, lua_State* L) { return static_cast<double>(lua_tonumber(L, -1)); });
}

int TWindowStyle::GetInt(const char* name, int def) const {
    // A missing value returns def unchanged, because an int survives the trip through double.
    return script::truncateNumber<int>(GetNumber(name, def));
}

TString TWindowStyle::GetString(const char* name, const TString& def) const {
    return Read(name, def, [](TScript& script, lua_State*) { return script.PopString(); });
}

TColor4f TWindowStyle::GetColor(const char* name, const TColor4f& def) const {
    return Read(name, def, [](TScript& script, lua_State*) { return script.PopColor(); });
}

bool TWindowStyle::GetBool(const char* name, bool def) const {
    return Read(name, def, [](TScript&, lua_State* L) { return ToBool(L); });
}

TLuaTable* TWindowStyle::GetTable(const char* name) const {
    // A new object is built from the value on top; null means no level of the chain has the field.
    return Read<TLuaTable*>(name, nullptr, [](TScript&, lua_State* L) { return new TLuaTable(L); });
}

TLuaFunction* TWindowStyle::GetFunction(const char* name) const {
    return Read<TLuaFunction*>(name, nullptr, [](TScript&, lua_State* L) { return new TLuaFunction(L); });
}
