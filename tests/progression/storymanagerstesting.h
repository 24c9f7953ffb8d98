// The story mode's managers that a level set up on the level screen makes
// through the registry; a test that made them lets them go, so the next one
// in the program starts without them.
#pragma once

#include "game/progression/achievements/achievementmanager.h"
#include "game/progression/plot/plotmanager.h"
#include "game/progression/quests/questmanager.h"
#include "game/progression/tutorials/tutorialmanager.h"

inline void ReleaseStoryManagers() {
    ReleaseManagerSingleton<VTutorialManager>();
    ReleaseManagerSingleton<VPlotManager>();
    ReleaseManagerSingleton<VAchievementManager>();
    ReleaseManagerSingleton<VQuestManager>();
}
