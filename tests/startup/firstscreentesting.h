// The shipped first screens run by the main routine on the game screen
// fixture, and the keys a player presses on them.
#pragma once

#include "tests/startup/gamescreentesting.h"

using FirstScreenTest = GameScreenTest;

constexpr int kEscape = 27;
constexpr int kEnter = 13;
