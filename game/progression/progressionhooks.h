// Enters the story mode's managers in the registry (game/managers/registry.h):
// the game-wide object loads their part of each player's progress and asks
// the medals, the level screen tells its tutorials and its story what
// happens, and the named values ask which upgrades are owned and which plot
// steps are queued. The game's main routine enters them once, before the
// game-wide object is made.
#pragma once

// Each call enters them anew, under the same names.
void ConnectProgression();
