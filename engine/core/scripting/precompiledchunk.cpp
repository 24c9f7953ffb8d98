/*
 * Compiles engine script source once in a throwaway state and keeps the dumped byte code, which
 * Run loads into any state without parsing.
 */
#include "core/scripting/precompiledchunk.h"

#include "core/scripting/luaobject.h"
#include "foundation/log/debuglog.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"

TPrecompiledChunk::TPrecompiledChunk(const char* source, size_t length, const char* name) : mName(name) {
    lua_State* scratch = lua_open();
    if (luaL_loadbuffer(scratch, source, length, name) == 0) {
        // AppendChunkBytes appends each piece of the dump to mCode.
        lua_dump(scratch, AppendChunkBytes, &mCode);
    } else {
        DebugLog("%s does not compile: %s", name, LuaToString(scratch, -1).c_str());
    }
    lua_close(scratch);
}

bool TPrecompiledChunk::Run(lua_State* L) const {
    // Logged when it was compiled; compiled code is never empty.
    if (mCode.empty()) return false;
    // The guard drops the error value once it has been logged.
    LuaPopState guard(L);
    if (luaL_loadbuffer(L, mCode.data(), mCode.size(), mName) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        DebugLog("%s: %s", mName, LuaToString(L, -1).c_str());
        return false;
    }
    return true;
}
