// The script functions of an animated sprite's own script: "SetCurrentFrame",
// "WaitLuaNextFrame", "Die", "Pause", "IsPlaying", "Load", "GetScript",
// "SetAlpha", "SetLayer", "RemoveSprite" and "Random", each acting on the
// sprite that published it.
#include "scriptedsprites/animatedsprite.h"

#include <cstdint>
#include <cstring>

#include "core/scripting/luaobject.h"
#include "core/scripting/script.h"
#include "scriptedsprites/animationhost.h"
#include "scriptedsprites/spritescripttask.h"
#include "lua/lua.h"
#include "lua/numbercast.h"

namespace {

// The registry key of the block that the sprite's functions share: it holds
// the sprite, and is emptied when the script is buried, so a script that
// outlives its sprite finds no sprite rather than a deleted one.
const char kSpriteLinkKey = 0;

TAnimatedSprite* LinkedSprite(lua_State* L) {
    TAnimatedSprite* sprite = nullptr;
    if (void* block = lua_touserdata(L, lua_upvalueindex(1))) std::memcpy(&sprite, block, sizeof(sprite));
    return sprite;
}

// Calls the function with the sprite held, so the sprite outlives the call
// even when the call makes its parent drop it.
template <int (*Function)(TAnimatedSprite&, lua_State*)>
int SpriteCall(lua_State* L) {
    TAnimatedSprite* sprite = LinkedSprite(L);
    if (!sprite) return 0;
    std::shared_ptr<TSprite> hold = sprite->weak_from_this().lock();
    if (!hold) return 0;
    return Function(*sprite, L);
}

int IntArgument(lua_State* L, int index) {
    return script::truncateNumber<int>(lua_tonumber(L, index));
}

int SetCurrentFrame(TAnimatedSprite& sprite, lua_State* L) {
    sprite.SetCurrentFrame(IntArgument(L, 1));
    return 0;
}

int WaitLuaNextFrame(TAnimatedSprite& sprite, lua_State* L) {
    return sprite.WaitNextFrame(L);
}

int Die(TAnimatedSprite& sprite, lua_State*) {
    sprite.Die();
    return 0;
}

int Pause(TAnimatedSprite& sprite, lua_State* L) {
    sprite.Pause(lua_toboolean(L, 1) != 0, IntArgument(L, 2));
    return 0;
}

int IsPlaying(TAnimatedSprite& sprite, lua_State* L) {
    lua_pushboolean(L, sprite.IsPlaying(IntArgument(L, 1)));
    return 1;
}

int Load(TAnimatedSprite& sprite, lua_State* L) {
    lua_pushboolean(L, sprite.Load(LuaToString(L, 1), LuaToString(L, 2), LuaToString(L, 3)));
    return 1;
}

int GetScript(TAnimatedSprite& sprite, lua_State* L) {
    std::shared_ptr<TAnimatedTexture> texture = sprite.GetAnimatedTexture();
    PushLuaString(L, texture ? texture->GetScript() : TString());
    return 1;
}

int SetAlpha(TAnimatedSprite& sprite, lua_State* L) {
    sprite.GetDrawState().alpha = static_cast<float>(lua_tonumber(L, 1));
    return 0;
}

int SetLayer(TAnimatedSprite& sprite, lua_State* L) {
    sprite.SetLayer(IntArgument(L, 1));
    return 0;
}

int RemoveSprite(TAnimatedSprite& sprite, lua_State*) {
    if (TSprite* parent = sprite.GetParent()) parent->RemoveChild(sprite.shared_from_this());
    return 0;
}

// a + (random modulo (b - a)); a alone when b is not above a, which has no
// number to draw from.
int Random(TAnimatedSprite&, lua_State* L) {
    int a = IntArgument(L, 1);
    int b = IntArgument(L, 2);
    TAnimationHost* host = GetAnimationHost();
    int64_t result = a;
    if (b > a && host) result += host->Rand() % static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    lua_pushnumber(L, static_cast<lua_Number>(result));
    return 1;
}

struct TSpriteFunction {
    const char* name;
    lua_CFunction function;
};

// The script whose globals L shares.
const void* GlobalsOwner(lua_State* L) {
    lua_pushstring(L, "_SCRIPT");
    lua_rawget(L, LUA_GLOBALSINDEX);
    const void* script = lua_touserdata(L, -1);
    lua_pop(L, 1);
    return script;
}

const TSpriteFunction kSpriteFunctions[] = {
    {"SetCurrentFrame", SpriteCall<SetCurrentFrame>},
    {"WaitLuaNextFrame", SpriteCall<WaitLuaNextFrame>},
    {"Die", SpriteCall<Die>},
    {"Pause", SpriteCall<Pause>},
    {"IsPlaying", SpriteCall<IsPlaying>},
    {"Load", SpriteCall<Load>},
    {"GetScript", SpriteCall<GetScript>},
    {"SetAlpha", SpriteCall<SetAlpha>},
    {"SetLayer", SpriteCall<SetLayer>},
    {"RemoveSprite", SpriteCall<RemoveSprite>},
    {"Random", SpriteCall<Random>},
};

}  // namespace

void TAnimatedSprite::RegisterFunctions(lua_State* L) {
    LuaPopState guard(L);
    TAnimatedSprite* self = this;
    std::memcpy(lua_newuserdata(L, sizeof(self)), &self, sizeof(self));
    lua_pushlightuserdata(L, const_cast<char*>(&kSpriteLinkKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    for (const TSpriteFunction& entry : kSpriteFunctions) {
        lua_pushstring(L, entry.name);
        lua_pushvalue(L, -2);
        lua_pushcclosure(L, entry.function, 1);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
}

void TAnimatedSprite::UnlinkFunctions(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kSpriteLinkKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (void* block = lua_touserdata(L, -1)) std::memset(block, 0, sizeof(TAnimatedSprite*));
    lua_pop(L, 1);
}

// A yield passes no native call on the coroutine's stack.
bool TAnimatedSprite::YieldsHere(lua_State* L) const {
    lua_Debug frame;
    for (int level = 1; lua_getstack(L, level, &frame); ++level) {
        if (lua_getinfo(L, "S", &frame) && std::strcmp(frame.what, "C") == 0) return false;
    }
    return true;
}

// The animation coroutines are the coroutine threads of this sprite's
// coroutine tasks; the running one is scheduled and yields, one left over
// from an earlier Play or Die only yields, never to be resumed. Called
// anywhere else, the running coroutine is scheduled and the call returns.
int TAnimatedSprite::WaitNextFrame(lua_State* L) {
    TScript* owner = TScript::Owner(L);
    bool animation = owner && L != owner->GetState() && owner != GlobalsOwner(L);
    bool running = animation && mCoroutine && owner == &mCoroutine->GetScript();
    if (mCoroutine && (running || !animation)) {
        TScript& coroutine = mCoroutine->GetScript();
        if (lua_isnumber(L, 1)) {
            coroutine.Start(IntArgument(L, 1), true, true, false);
        } else {
            coroutine.GoIdle();
        }
    }
    if (animation && YieldsHere(L)) return lua_yield(L, 0);
    return 0;
}
