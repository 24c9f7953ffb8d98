/*
 * Binds the sound manager's six operations to Lua under the same names. Each wrapper passes its
 * script arguments through unchanged and never gives a callback. The two play functions tell the
 * script whether an instance actually started.
 */
#include "game/audio/soundfunctions.h"

#include "core/scripting/luabinding.h"
#include "game/audio/gamesoundmanager.h"

namespace {

// The script functions find the manager when they run; without one they do
// nothing and answer false.
bool LuaPlaySFX(TString name, bool loop) {
    VSoundManager* manager = VSoundManager::Get();
    // True only when PlaySFX returned an instance, so a missing or unloadable effect reads as
    // false to the script.
    return manager && manager->PlaySFX(name, nullptr, loop) != nullptr;
}

bool LuaPlayMusic(TString name, bool loop, bool crossFade) {
    VSoundManager* manager = VSoundManager::Get();
    return manager && manager->PlayMusic(name, nullptr, loop, crossFade) != nullptr;
}

void LuaPlayVO(TString name, bool interrupt, bool onlyIfIdle) {
    if (VSoundManager* manager = VSoundManager::Get()) {
        manager->PlayVO(name, nullptr, interrupt, onlyIfIdle);
    }
}

void LuaPurgeSounds() {
    if (VSoundManager* manager = VSoundManager::Get()) {
        manager->PurgeSounds();
    }
}

void LuaPurgeVOQueue() {
    if (VSoundManager* manager = VSoundManager::Get()) {
        manager->PurgeVOQueue();
    }
}

void LuaPauseSounds(bool pause, int group) {
    if (VSoundManager* manager = VSoundManager::Get()) {
        manager->PauseSounds(pause, group);
    }
}

}  // namespace

// Each binding goes into the given Lua state only, so this must run for every state whose scripts
// need these calls.
void PublishSoundFunctions(lua_State* L) {
    RegisterBinding(L, "PlaySFX", &LuaPlaySFX);
    RegisterBinding(L, "PlayMusic", &LuaPlayMusic);
    RegisterBinding(L, "PlayVO", &LuaPlayVO);
    RegisterBinding(L, "PurgeSounds", &LuaPurgeSounds);
    RegisterBinding(L, "PurgeVOQueue", &LuaPurgeVOQueue);
    RegisterBinding(L, "PauseSounds", &LuaPauseSounds);
}
