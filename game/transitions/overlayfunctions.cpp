// The overlay's hold on the script coroutine that waits for its transition's
// end, through "DoTransition".
#include "game/transitions/overlay.h"

#include <algorithm>

#include "core/windows/windowmanager.h"
#include "foundation/log/debuglog.h"
#include "lua/lauxlib.h"

void ROverlay::SetWaitingThread(lua_State* L) {
    ReleaseWaitingThread();
    lua_pushthread(L);
    mWaitingRef = luaL_ref(L, LUA_REGISTRYINDEX);
    mWaitingThread = L;
}

void ROverlay::ResumeWaitingThread() {
    lua_State* thread = mWaitingThread;
    if (!thread) return;
    if (lua_isyielded(thread)) {
        int top = lua_gettop(thread);
        lua_pushboolean(thread, 1);
        if (lua_resume(thread, 1) != 0) {
            const char* error = lua_tostring(thread, -1);
            DebugLog("ROverlay: resuming the waiting script failed: %s", error ? error : "(no message)");
        }
        lua_settop(thread, std::min(top, lua_gettop(thread)));
    } else {
        DebugLog("ROverlay: the script waiting for transition %d is not suspended", mType);
    }
    ReleaseWaitingThread();
}

void ROverlay::ReleaseWaitingThread() {
    if (!mWaitingThread) return;
    // The reference lives in the state's registry: only while that state is
    // open, which the window manager's script tells.
    TWindowManager* manager = TWindowManager::GetInstance();
    if (manager && manager->GetScript()) luaL_unref(mWaitingThread, LUA_REGISTRYINDEX, mWaitingRef);
    mWaitingThread = nullptr;
    mWaitingRef = LUA_NOREF;
}
