/*
 * Binds the value manager to Lua. Each reader takes a name and a default, and pushes exactly one
 * result: the effective value, or false when there is no manager. The setter takes a name, a
 * number and a save flag and pushes nothing. PublishValueFunctions registers all four under their
 * script names.
 */
#include "game/values/valuefunctions.h"

#include "core/scripting/luabinding.h"
#include "game/values/valuemanager.h"
#include "lua/lua.h"
#include "lua/numbercast.h"

namespace {

template <typename T>
T Arg(lua_State* L, int index) {
    return luabinding::Argument<T>::Get(L, index);
}

// The script functions find the manager when they run: one released at
// shutdown answers false.
std::shared_ptr<VValueManager> ManagerOrFalse(lua_State* L) {
    std::shared_ptr<VValueManager> manager = VValueManager::GetIfCreated();
    if (!manager) {
        // The false pushed here is the one result the reader returns when there is no manager.
        lua_pushboolean(L, 0);
    }
    return manager;
}

int LuaGetManagedInt(lua_State* L) {
    if (auto manager = ManagerOrFalse(L)) {
        lua_pushnumber(L, manager->GetInt(Arg<TString>(L, 1), Arg<int>(L, 2)));
    }
    // One result in both branches: the false from ManagerOrFalse or the number pushed above.
    return 1;
}

int LuaGetManagedUint(lua_State* L) {
    if (auto manager = ManagerOrFalse(L)) {
        lua_pushnumber(L, manager->GetUint(Arg<TString>(L, 1), Arg<unsigned>(L, 2)));
    }
    return 1;
}

int LuaGetManagedReal(lua_State* L) {
    if (auto manager = ManagerOrFalse(L)) {
        // A script double beyond the float range becomes the nearest float limit before it serves
        // as the default.
        lua_pushnumber(L, manager->GetReal(Arg<TString>(L, 1), NumberToFloat(Arg<double>(L, 2))));
    }
    return 1;
}

int LuaSetManagedValue(lua_State* L) {
    if (auto manager = VValueManager::GetIfCreated()) {
        // Argument 3 is the save flag. With no manager the call is silently dropped and returns no
        // results.
        manager->SetValue(Arg<TString>(L, 1), NumberToFloat(Arg<double>(L, 2)), Arg<bool>(L, 3));
    }
    return 0;
}

}  // namespace

void PublishValueFunctions(lua_State* L) {
    RegisterBinding(L, "GetManagedInt", &LuaGetManagedInt);
    RegisterBinding(L, "GetManagedUint", &LuaGetManagedUint);
    RegisterBinding(L, "GetManagedReal", &LuaGetManagedReal);
    RegisterBinding(L, "SetManagedValue", &LuaSetManagedValue);
}
