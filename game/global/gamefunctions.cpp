// The game's script functions on the main script, each bound to a member
// of the game.
#include "game/global/game.h"

#include "core/scripting/luabinding.h"
#include "game/scripting/mainscript.h"

namespace {

// Each script function bound to its member, in the order scripts meet them.
template <auto method>
void Publish(lua_State* L, const char* name, VGame* game) {
    // Publish is made once for each member pointer, so every row of the table below holds a plain
    // function pointer of one signature, whatever the member's arguments and result.
    RegisterBinding(L, name, game, method);
}

// One row per script name: publish binds that name to its member on a given state, and the name
// alone is enough to unbind it again.
struct TGameFunction {
    const char* name;
    void (*publish)(lua_State* L, const char* name, VGame* game);
};

// WithdrawFunctions walks this same table, so a row added here is both published and withdrawn;
// "random" and "rem" are lower-case because those strings are the names scripts call.
const TGameFunction kLuaFunctions[] = {
    {"ToggleFullScreen", &Publish<&VGame::ToggleFullScreen>},
    {"ToggleSoundMute", &Publish<&VGame::ToggleSoundMute>},
    {"SetCurrentGameMode", &Publish<&VGame::SetCurrentGameMode>},
    {"GetCurrentGameMode", &Publish<&VGame::GetCurrentGameMode>},
    {"SetCurrentDifficulty", &Publish<&VGame::SetCurrentDifficulty>},
    {"GetCurrentDifficulty", &Publish<&VGame::GetCurrentDifficulty>},
    {"GetNumUsers", &Publish<&VGame::GetNumUsers>},
    {"CreateNewUser", &Publish<&VGame::CreateNewUser>},
    {"SetCurrentUser", &Publish<&VGame::SetCurrentUser>},
    {"GetCurrentUserName", &Publish<&VGame::GetCurrentUserName>},
    {"ChangeCurrentUserName", &Publish<&VGame::ChangeCurrentUserName>},
    {"DeleteUser", &Publish<&VGame::DeleteUser>},
    {"IsNameInUse", &Publish<&VGame::IsNameInUse>},
    {"QuitToMainMenu", &Publish<&VGame::QuitToMainMenu>},
    {"InsideGame", &Publish<&VGame::InsideGame>},
    {"GetLastLevelCompleted", &Publish<&VGame::GetLastLevelCompleted>},
    {"IsGameLoaded", &Publish<&VGame::IsGameLoaded>},
    {"AreInsideGame", &Publish<&VGame::AreInsideGame>},
    {"SetQuitting", &Publish<&VGame::SetQuitting>},
    {"AreQuitting", &Publish<&VGame::AreQuitting>},
    {"GetScore", &Publish<&VGame::GetScore>},
    {"random", &Publish<&VGame::Random>},
    {"rem", &Publish<&VGame::Rem>},
    {"LaunchURL", &Publish<&VGame::LaunchURL>},
};

}  // namespace

// Binds every row to this game object on the main script's state; without a state it returns and
// nothing is bound.
void VGame::PublishFunctions() {
    lua_State* L = GetMainScriptState();
    if (!L) return;
    for (const TGameFunction& function : kLuaFunctions) function.publish(L, function.name, this);
}

// Unbinds every name in the table by name only; without a main script state it does nothing.
void VGame::WithdrawFunctions() {
    lua_State* L = GetMainScriptState();
    if (!L) return;
    for (const TGameFunction& function : kLuaFunctions) UnregisterBinding(L, function.name);
}
