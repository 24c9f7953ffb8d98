// The players' preferences store as the shell's parts below the game-wide
// object reach it: the named values, the saved blocks and the sound options
// read the current player's entries here. The game-wide object sets the
// store for its life.
#pragma once

class TPrefs;

// The global entry that numbers the current player.
constexpr char kCurrentUserKey[] = "curuser";
// The entry every player's table holds once written: the data's version.
constexpr char kUserVersionKey[] = "userversionnumber";

// Null without a game.
TPrefs* GetGamePrefs();
// Null for none.
void SetGamePrefs(TPrefs* prefs);
// The current player's number, -1 for none (also without a game).
int GetCurrentUserNumber();
