/*
 * The C binding is registered first, then DoTransition is defined in Lua on top of it. The Lua
 * wrapper keeps yielding until it is resumed with a boolean, so a resume with any other value
 * leaves it waiting. The C side hands the calling coroutine to the overlay before the manager
 * starts it.
 */
#include "game/transitions/transitionfunctions.h"

#include "core/scripting/luabinding.h"
#include "core/scripting/script.h"
#include "foundation/log/debuglog.h"
#include "game/transitions/overlay.h"
#include "game/transitions/transitionmanager.h"
#include "game/transitions/transitions.h"
#include "lua/lua.h"

namespace {

const char kDoTransitionSource[] =
    "function DoTransition( type ) local ret = Lua_DoTransition( type ); while( ret ~= true and ret ~= false )do "
    "ret = Yield(); end return ret; end ";

int PushFalse(lua_State* L) {
    lua_pushboolean(L, 0);
    return 1;
}

int LuaDoTransition(lua_State* L) {
    RTransitionManager* manager = RTransitionManager::Get();
    // The type is read from the top of the stack, so with several arguments only the last one
    // counts.
    if (!manager || !lua_isnumber(L, -1)) return PushFalse(L);
    int type = script::truncateNumber<int>(lua_tonumber(L, -1));
    // lua_pushthread reports the main thread, which cannot yield; the pushed thread is popped at
    // once.
    bool mainThread = lua_pushthread(L) != 0;
    lua_pop(L, 1);
    if (mainThread) {
        DebugLog("DoTransition: called outside a coroutine, where it cannot wait");
        return PushFalse(L);
    }
    ROverlay* overlay = CreateTransition(type, TString());
    if (!overlay) return PushFalse(L);
    overlay->SetWaitingThread(L);
    manager->StartOverlay(overlay);
    // The coroutine yields with no results; the overlay later resumes it with true, and the Lua
    // wrapper returns that value.
    return lua_yield(L, 0);
}

}  // namespace

void PublishTransitionFunctions(TScript& script) {
    RegisterBinding(script.GetState(), "Lua_DoTransition", &LuaDoTransition);
    script.DoLuaString(kDoTransitionSource);
}

void WithdrawTransitionFunctions(lua_State* L) {
    lua_pushstring(L, "DoTransition");
    lua_pushnil(L);
    // Setting the global to nil removes the Lua wrapper.
    lua_settable(L, LUA_GLOBALSINDEX);
}
