// The transition manager's script functions on the window script.
// "DoTransition" (type) plays the transition and waits, in the calling
// coroutine, for its end; it answers true then. "Lua_DoTransition", which it
// calls, answers false at once for a non-number, an unlisted type, a call
// outside a coroutine or no manager; else it starts the transition and
// yields until the manager's monitor resumes the caller with true.
#pragma once

class TScript;
struct lua_State;

void PublishTransitionFunctions(TScript& script);
// Withdraws "DoTransition"; "Lua_DoTransition" stays, answering false while
// no manager lives.
void WithdrawTransitionFunctions(lua_State* L);
