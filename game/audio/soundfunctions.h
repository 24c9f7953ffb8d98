// The sound manager's script functions: "PlaySFX", "PlayMusic", "PlayVO",
// "PurgeSounds", "PurgeVOQueue" and "PauseSounds". They find the manager
// when they run; without one they do nothing and answer false.
#pragma once

struct lua_State;

void PublishSoundFunctions(lua_State* L);
