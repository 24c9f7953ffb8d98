/*
 * Moves values between C++ and a Lua state. A wrapper keeps one Lua value in the registry under
 * its own address, so the value stays alive as long as the wrapper does. Tables read their fields
 * through protected lookups that log script errors instead of raising them. Each getter pushes,
 * reads and lets a LuaPopState restore the stack top, so no call leaves values behind. Tables made
 * for script arguments are handed to the owning script to be released later.
 */
#include "core/scripting/luaobject.h"

#include "core/scripting/script.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "foundation/log/debuglog.h"

namespace {

// The registry key of a wrapper is its own address.
void PushKey(lua_State* L, const TLuaObjectWrapper* wrapper) {
    // The address differs for each live wrapper, so no two wrappers share a registry slot.
    lua_pushlightuserdata(L, const_cast<TLuaObjectWrapper*>(wrapper));
}

// Runs inside lua_pcall with the table at 1 and the key at 2, so an error raised by a metamethod
// is caught.
int IndexBody(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

int AssignBody(lua_State* L) {
    lua_settable(L, 1);
    return 0;
}

// (table, key) -> (next key, value), or (nil, nil) at the end.
int NextBody(lua_State* L) {
    // At the end lua_next pushes nothing, so two nils keep the result count at two.
    if (lua_next(L, 1)) return 2;
    lua_pushnil(L);
    lua_pushnil(L);
    return 2;
}

// Runs body on the nargs top values in protected mode. On failure the error
// is logged and nothing is left.
bool CallProtected(lua_State* L, lua_CFunction body, int nargs, int nresults, const char* what) {
    // The function must sit below its nargs arguments for lua_pcall: with table and key on top and
    // nargs 2, the stack becomes body, table, key.
    lua_pushcfunction(L, body);
    lua_insert(L, -(nargs + 1));
    // On success nresults values replace the arguments; on failure only the error message is left,
    // and it is popped.
    if (lua_pcall(L, nargs, nresults, 0) == 0) return true;
    const char* message = lua_tostring(L, -1);
    DebugLog("Lua %s failed: %s", what, message ? message : "(no message)");
    lua_pop(L, 1);
    return false;
}

}  // namespace

// Restores the stack top seen at construction when it goes out of scope, dropping whatever the
// scope pushed, or filling with nils if the scope popped below that top.
LuaPopState::LuaPopState(lua_State* L) : mState(L), mTop(lua_gettop(L)) {}

LuaPopState::~LuaPopState() {
    lua_settop(mState, mTop);
}

bool LuaGetTableProtected(lua_State* L) {
    // A table without a metatable runs no code: read it directly.
    if (lua_istable(L, -2)) {
        // lua_getmetatable pushes nothing when there is no metatable; otherwise the metatable it
        // pushed is popped below.
        if (!lua_getmetatable(L, -2)) {
            lua_rawget(L, -2);
            // Removes the table so the value sits where table and key were, just as the protected
            // path leaves it.
            lua_remove(L, -2);
            return true;
        }
        lua_pop(L, 1);
    }
    return CallProtected(L, IndexBody, 2, 1, "lookup");
}

bool LuaSetTableProtected(lua_State* L) {
    return CallProtected(L, AssignBody, 3, 0, "assignment");
}

bool LuaSetGlobalProtected(lua_State* L, const char* name) {
    // The stack becomes value, globals, name, value; the store consumes the top three on success
    // or failure, and the pop removes the caller's value.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_pushstring(L, name);
    lua_pushvalue(L, -3);
    bool stored = LuaSetTableProtected(L);
    lua_pop(L, 1);
    return stored;
}

void PushLuaString(lua_State* L, const TString& text) {
    // Pushed with its length, so embedded zero bytes survive.
    lua_pushlstring(L, text.c_str(), static_cast<size_t>(text.Length()));
}

void PushRawGlobal(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
}

// A writer for lua_dump: it appends each chunk to the std::string passed as code, and returning 0
// tells Lua to go on.
int AppendChunkBytes(lua_State*, const void* bytes, size_t size, void* code) {
    static_cast<std::string*>(code)->append(static_cast<const char*>(bytes), size);
    return 0;
}

TString LuaToString(lua_State* L, int index) {
    const char* text = lua_tostring(L, index);
    // Values that are neither strings nor numbers give an empty string.
    if (!text) return TString();
    return TString(text, static_cast<int>(lua_strlen(L, index)));
}

TLuaTable* LuaToTable(lua_State* L, int index) {
    // Pinned on the owning script's state: a coroutine the scripts made may
    // be collected before the script deletes the table.
    TScript* owner = TScript::Owner(L);
    lua_State* home = owner ? owner->GetState() : L;
    lua_pushvalue(L, index);
    // The copy is moved to the owner's state, so its registry entry is made there.
    if (home != L) lua_xmove(L, home, 1);
    auto* table = new TLuaTable(home);
    table->ReleaseLater();
    return table;
}

TLuaObjectWrapper::TLuaObjectWrapper(lua_State* L) : mState(L) {
    // The stack goes from value, key to key, value; rawset then stores registry[key] = value and
    // pops both.
    PushKey(L, this);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

TLuaObjectWrapper::~TLuaObjectWrapper() {
    // Clearing the slot lets Lua collect the value.
    PushKey(mState, this);
    lua_pushnil(mState);
    lua_rawset(mState, LUA_REGISTRYINDEX);
}

void TLuaObjectWrapper::Push() const {
    PushKey(mState, this);
    lua_rawget(mState, LUA_REGISTRYINDEX);
}

bool TLuaObjectWrapper::IsTable() const {
    LuaPopState guard(mState);
    Push();
    return lua_istable(mState, -1);
}

TString TLuaObjectWrapper::ToString() const {
    LuaPopState guard(mState);
    Push();
    return LuaToString(mState, -1);
}

bool TLuaTable::PushLookedUp() const {
    Push();
    // The caller pushed the key; the table goes beneath it, so the lookup sees table, key.
    lua_insert(mState, -2);
    if (!LuaGetTableProtected(mState)) return false;
    // A nil value counts as not found and is popped, so the callers fall back to their default.
    if (!lua_isnil(mState, -1)) return true;
    lua_pop(mState, 1);
    return false;
}

bool TLuaTable::PushField(const char* name) const {
    lua_pushstring(mState, name);
    return PushLookedUp();
}

bool TLuaTable::PushFieldAt(int index) const {
    lua_pushnumber(mState, index);
    return PushLookedUp();
}

TString TLuaTable::StringOnTop(bool found, const TString& def) const {
    return found ? LuaToString(mState, -1) : def;
}

double TLuaTable::NumberOnTop(bool found, double def) const {
    return found ? lua_tonumber(mState, -1) : def;
}

TLuaTable* TLuaTable::TableOnTop(bool found) const {
    if (!found || !lua_istable(mState, -1)) return nullptr;
    // The new wrapper takes the top value; the caller owns the returned table and deletes it.
    return new TLuaTable(mState);
}

TString TLuaTable::GetString(const char* name, const TString& def) const {
    LuaPopState guard(mState);
    return StringOnTop(PushField(name), def);
}

TString TLuaTable::GetStringAt(int index, const TString& def) const {
    LuaPopState guard(mState);
    return StringOnTop(PushFieldAt(index), def);
}

double TLuaTable::GetNumber(const char* name, double def) const {
    LuaPopState guard(mState);
    return NumberOnTop(PushField(name), def);
}

double TLuaTable::GetNumberAt(int index, double def) const {
    LuaPopState guard(mState);
    return NumberOnTop(PushFieldAt(index), def);
}

bool TLuaTable::GetBool(const char* name, bool def) const {
    LuaPopState guard(mState);
    return PushField(name) ? lua_toboolean(mState, -1) != 0 : def;
}

TLuaTable* TLuaTable::GetTable(const char* name) const {
    LuaPopState guard(mState);
    return TableOnTop(PushField(name));
}

TLuaTable* TLuaTable::GetTableAt(int index) const {
    LuaPopState guard(mState);
    return TableOnTop(PushFieldAt(index));
}

TColor4f TLuaTable::ColorOf(TLuaTable* table, const TColor4f& def) const {
    if (!table) return def;
    // Owns the table read, so it is deleted on every return path. Components fall back one by one:
    // {1, 0.5} gives r 1, g 0.5 and the default b and a.
    std::unique_ptr<TLuaTable> owned(table);
    return TColor4f(static_cast<float>(table->GetNumberAt(1, def.r)), static_cast<float>(table->GetNumberAt(2, def.g)),
                    static_cast<float>(table->GetNumberAt(3, def.b)), static_cast<float>(table->GetNumberAt(4, def.a)));
}

TColor4f TLuaTable::GetColor(const char* name, const TColor4f& def) const {
    return ColorOf(GetTable(name), def);
}

TColor4f TLuaTable::GetColorAt(int index, const TColor4f& def) const {
    return ColorOf(GetTableAt(index), def);
}

int TLuaTable::GetCount() const {
    LuaPopState guard(mState);
    Push();
    return lua_istable(mState, -1) ? luaL_getn(mState, -1) : 0;
}

// Iteration: pass a null key to start. Each call deletes the key it was given, stores the next one
// in key and returns a value wrapper that the caller owns. At the end, or on a traversal error, it
// returns null with key null.
TLuaObjectWrapper* TLuaTable::Next(TLuaObjectWrapper*& key) const {
    LuaPopState guard(mState);
    Push();
    if (key) {
        key->Push();
    } else {
        lua_pushnil(mState);
    }
    delete key;
    key = nullptr;
    if (!CallProtected(mState, NextBody, 2, 2, "traversal") || lua_isnil(mState, -2)) return nullptr;
    // The value is on top, so it is wrapped first, and the key then becomes the top.
    auto* value = new TLuaObjectWrapper(mState);
    key = new TLuaObjectWrapper(mState);
    return value;
}

void TLuaTable::ReleaseLater() {
    if (TScript* owner = TScript::Owner(mState)) {
        owner->ReleaseLater(this);
    } else {
        DebugLog("TLuaTable::ReleaseLater: no script owns this Lua state; the table is kept");
    }
}

// The _ALERT global is moved to index 1 and serves as the error handler for lua_pcall; it stays at
// index 1 after the call, with the one result or the error above it.
int TLuaFunction::Call() {
    Push();
    if (!lua_isfunction(mState, -1)) {
        lua_pop(mState, 1);
        // For a non-function value nothing is called and the runtime error code is returned.
        return LUA_ERRRUN;
    }
    lua_pushstring(mState, "_ALERT");
    lua_rawget(mState, LUA_GLOBALSINDEX);
    lua_insert(mState, 1);
    return lua_pcall(mState, 0, 1, 1);
}

TLuaThread::TLuaThread(lua_State* L) {
    mThread = lua_newthread(L);
    // The new thread is on top of the stack, so the holder keeps it in the registry and it cannot
    // be collected while this object lives.
    mHolder = std::make_unique<TLuaObjectWrapper>(L);
}
