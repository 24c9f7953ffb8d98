// The game shell's tests run on a whole platform (tests/runtime/runtimetesting.h)
// with the game-wide object, the game's preferences in the user folder; the
// shell's managers are released after each test.
#pragma once

#include "foundation/settings/prefs.h"
#include "game/level/levelmanager.h"
#include "game/level/upgrademanager.h"
#include "game/global/game.h"
#include "game/audio/gamesoundmanager.h"
#include "game/values/valueconditions.h"
#include "game/values/valuemanager.h"
#include "tests/runtime/runtimetesting.h"

class ShellTest : public PlatformTest {
protected:
    void TearDown() override {
        VSoundManager::Release();
        ReleaseManagerSingleton<VLevelManager>();
        ReleaseManagerSingleton<VValueManager>();
        ReleaseManagerSingleton<VUpgradeManager>();
        VGame::Destroy();
        SetValueConditions(nullptr);
        PlatformTest::TearDown();
    }

    TPrefs& Prefs() { return *VGame::Get()->GetPrefs(); }

    // A game whose first user is current.
    void CreateGameWithUser() {
        VGame::Create();
        Prefs().SetString(0, "name", "Ada", true);
        // Users of another data version are removed when the next game starts.
        Prefs().SetString(0, "userversionnumber", "1.0", true);
        Prefs().SetInt(TPrefs::kGlobal, "curuser", 0, true);
    }
};
