// The tests of the levels run with the levels' progress loading with each
// player's and the upgrades owned answering the named values, as the game
// ties them.
#include "game/level/levelmanager.h"
#include "game/level/upgrademanager.h"

namespace {

const bool kLevelsConnected = (VLevelManager::ConnectToGame(), VUpgradeManager::ConnectToGame(), true);

}  // namespace
