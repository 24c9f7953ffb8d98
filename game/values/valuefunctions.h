// The named values' script functions: "GetManagedInt", "GetManagedUint",
// "GetManagedReal" and "SetManagedValue". They find the value manager when
// they run; with none, the readers answer false and the setter does nothing.
#pragma once

struct lua_State;

void PublishValueFunctions(lua_State* L);
