// A level screen whose level is to end: the player's progress and named
// values it settles into, the score submitted and the commands it queues.
// The level screen's tests and the story's name it LevelEndTest.
#pragma once

#include <memory>
#include <string>

#include "game/global/game.h"
#include "game/level/levelmanager.h"
#include "game/values/valuemanager.h"
#include "online/qmhiscores.h"
#include "tests/levelscreen/shoptesting.h"

class LevelEndFixture : public LevelScreenTest {
protected:
    int Value(const char* name) { return VValueManager::Get()->GetInt(name, 0); }
    std::shared_ptr<VLevelManager> Levels() { return VLevelManager::Get(); }
    RTimer* Timer(ShopWindow* screen) { return screen->GetLevelTimer(); }

    // Ticks until the level has ended, at most for the time given.
    void TickUntilEnded(ShopWindow* screen, int milliseconds = 5000) {
        for (int waited = 0; waited < milliseconds && !screen->HasLevelEnded(); waited += 16) Tick();
    }
    // The player's unsubmitted local score of the current mode and its game
    // data; -1 without one.
    int LocalScore(std::string* data = nullptr) {
        int score = 0;
        int rank = 0;
        char text[64] = {};
        if (!VGame::Get()->GetHiscores()->GetUserEntry(0, &score, &rank, text, sizeof text)) return -1;
        if (data) *data = text;
        return score;
    }
    int Queued() { return std::stoi(Eval("table.getn(gCommandQueue)")); }
};
