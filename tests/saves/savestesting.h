// The tests of the shell's parts below the game-wide object: a store of the
// players' preferences in the platform's user folder, set as the game's the
// way the game-wide object sets its own, and nothing of the game above.
#pragma once

#include <memory>

#include "foundation/settings/prefs.h"
#include "game/saves/playerstore.h"
#include "tests/runtime/runtimetesting.h"

class PlayerStoreTest : public PlatformTest {
protected:
    void TearDown() override {
        CloseStore();
        PlatformTest::TearDown();
    }

    // A store read afresh from the user folder; the one before writes its
    // file a last time as it goes, as a game's does.
    void OpenStore() {
        CloseStore();
        mStore = std::make_unique<TPrefs>(true);
        SetGamePrefs(mStore.get());
    }

    // A store whose first player is current.
    void OpenStoreWithUser() {
        OpenStore();
        Prefs().SetString(0, "name", "Ada", true);
        Prefs().SetInt(TPrefs::kGlobal, kCurrentUserKey, 0, true);
    }

    void CloseStore() {
        SetGamePrefs(nullptr);
        mStore.reset();
    }

    TPrefs& Prefs() { return *mStore; }

private:
    std::unique_ptr<TPrefs> mStore;
};
