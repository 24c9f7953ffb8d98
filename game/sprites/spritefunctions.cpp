// The script functions of a sprite's own script: "getdelay" answers the
// sprite's delay and "playsound" plays a sound effect by name.
#include "game/sprites/gamesprite.h"

#include "core/scripting/luaobject.h"
#include "core/scripting/script.h"
#include "foundation/log/debuglog.h"
#include "game/audio/gamesoundmanager.h"
#include "game/sprites/spritelink.h"
#include "lua/lua.h"

namespace {

int GetDelayFunction(lua_State* L) {
    std::shared_ptr<VSprite> sprite = ReadSpriteLink(L, lua_upvalueindex(1));
    lua_pushnumber(L, sprite ? sprite->GetDelay() : 0);
    return 1;
}

// The sound manager is looked up at each call: it may come and go.
int PlaySoundFunction(lua_State* L) {
    VSoundManager* sounds = VSoundManager::Get();
    const char* name = lua_tostring(L, 1);
    if (!sounds) DebugLog("No Sound Manager");
    lua_pushboolean(L, sounds && name && sounds->PlaySFX(name) != nullptr);
    return 1;
}

void SetGlobal(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

}  // namespace

void VSprite::AddScriptFunctions(TScript& script) {
    std::shared_ptr<VSprite> self = GetShared();
    if (!self) return;
    lua_State* L = script.GetState();
    {
        LuaPopState guard(L);
        PushSpriteLink(L, self);
        lua_pushcclosure(L, GetDelayFunction, 1);
        SetGlobal(L, "getdelay");
        lua_pushcfunction(L, PlaySoundFunction);
        SetGlobal(L, "playsound");
    }
    if (mDelayForScript) script.DoLuaString(TString::Format("delay(%i);", mDelay).c_str());
    mDelayForScript = false;
}
