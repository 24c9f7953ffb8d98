// The level manager's script functions: "GetMasteryScore", "GetGoalScore",
// "GetCurrentResult", "GetHighestComplete", "GetCurrentLevel" and
// "SetCurrentLevel". They find the manager when they run; with none they
// answer 0 and change nothing.
#pragma once

struct lua_State;

void PublishLevelFunctions(lua_State* L);
