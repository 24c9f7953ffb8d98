/*
 * Exposes the level manager's six script-facing calls to Lua through thin wrappers. Each wrapper
 * passes through WithManager, which looks the manager up only at call time, so nothing is captured
 * at publish time. A call made when no manager is there yields a value-initialised result and
 * touches nothing.
 */
#include "game/level/levelfunctions.h"

#include <utility>

#include "core/scripting/luabinding.h"
#include "game/level/levelmanager.h"

namespace {

// The script functions find the manager when they run: one released at
// shutdown answers 0 and changes nothing.
template <typename M, typename... A>
auto WithManager(M method, A... args) {
    using R = decltype((std::declval<VLevelManager&>().*method)(args...));
    std::shared_ptr<VLevelManager> manager = VLevelManager::GetIfCreated();
    // R() is 0 for the int getters and an empty return for the void SetCurrentLevel.
    if (!manager) return R();
    return (manager.get()->*method)(args...);
}

int LuaGetMasteryScore(int level) {
    return WithManager(&VLevelManager::GetMasteryScore, level);
}

int LuaGetGoalScore(int level) {
    return WithManager(&VLevelManager::GetGoalScore, level);
}

int LuaGetCurrentResult() {
    return WithManager(&VLevelManager::GetCurrentResult);
}

int LuaGetHighestComplete() {
    return WithManager(&VLevelManager::GetHighestComplete);
}

int LuaGetCurrentLevel() {
    return WithManager(&VLevelManager::GetCurrentLevel);
}

void LuaSetCurrentLevel(int level) {
    WithManager(&VLevelManager::SetCurrentLevel, level);
}

}  // namespace

// Called from the manager's constructor with the main script state, so these names exist once a
// manager has been built.
void PublishLevelFunctions(lua_State* L) {
    RegisterBinding(L, "GetMasteryScore", &LuaGetMasteryScore);
    RegisterBinding(L, "GetGoalScore", &LuaGetGoalScore);
    RegisterBinding(L, "GetCurrentResult", &LuaGetCurrentResult);
    RegisterBinding(L, "GetHighestComplete", &LuaGetHighestComplete);
    RegisterBinding(L, "GetCurrentLevel", &LuaGetCurrentLevel);
    RegisterBinding(L, "SetCurrentLevel", &LuaSetCurrentLevel);
}
