// Ties the story mode's managers to what lies below them: the game-wide
// object loads their part of each player's progress and asks the medals,
// and the level screen tells its tutorials and its story what happens. The
// game's main routine ties them once, before the game-wide object is made.
#pragma once

// Each call ties them anew, in the same places.
void ConnectProgression();
