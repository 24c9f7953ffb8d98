// A test program of the shop floor or above runs with the story mode tied
// to the game, as the game's main routine ties it.
#include "game/progression/progressionhooks.h"

namespace {

const bool kProgressionConnected = (ConnectProgression(), true);

}  // namespace
