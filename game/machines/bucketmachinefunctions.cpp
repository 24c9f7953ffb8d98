// The script functions a bucket machine publishes on its parts' scripts:
// "unlock" and "drop".
#include "game/machines/bucketmachine.h"

#include "core/scripting/luaobject.h"
#include "core/scripting/script.h"
#include "game/sprites/spritelink.h"
#include "lua/lua.h"

namespace {

// The script functions reach the machine through a weak link: the part's
// script may outlive it.
template <void (VBucketMachine::*kCall)()>
int CallMachine(lua_State* L) {
    if (auto machine = std::dynamic_pointer_cast<VBucketMachine>(ReadSpriteLink(L, lua_upvalueindex(1)))) {
        ((*machine).*kCall)();
    }
    return 0;
}

void Register(VBucketMachine& machine, const char* part, const char* name, lua_CFunction function) {
    std::shared_ptr<VObject> child = machine.GetChildObject(part);
    TScript* script = child ? child->GetScript() : nullptr;
    std::shared_ptr<VSprite> self = machine.GetShared();
    if (!script || !self) return;
    lua_State* L = script->GetState();
    LuaPopState guard(L);
    lua_pushstring(L, name);
    PushSpriteLink(L, self);
    lua_pushcclosure(L, function, 1);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

}  // namespace

void VBucketMachine::BindScriptFunctions(const char* unlockPart) {
    Register(*this, unlockPart, "unlock", CallMachine<&VBucketMachine::Unlock>);
    Register(*this, "anim_door", "drop", CallMachine<&VBucketMachine::DropBucket>);
}
