// The tests of the levels run with the levels' progress loading with each
// player's, as the game ties it.
#include "game/level/levelmanager.h"

namespace {

const bool kLevelsConnected = (VLevelManager::ConnectToGame(), true);

}  // namespace
