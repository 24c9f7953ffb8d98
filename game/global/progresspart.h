// A manager above the shell that keeps part of a player's progress: the
// game-wide object has each part load whenever a player's progress loads,
// in the order of kLoadOrder. The managers enter as these parts in the
// registry (game/managers/registry.h).
#pragma once

#include <memory>

class VProgressPart {
public:
    static constexpr char kLevels[] = "levels' progress";
    static constexpr char kAchievements[] = "achievements' progress";
    static constexpr char kTutorials[] = "tutorials' progress";
    static constexpr char kQuests[] = "quests' progress";
    // The quests read the levels' results and the achievements' states.
    static constexpr const char* kLoadOrder[] = {kLevels, kAchievements, kTutorials, kQuests};

    virtual ~VProgressPart() = default;

    // Loads nothing.
    static std::shared_ptr<VProgressPart> Idle();

    // Reads the part afresh from the current player's blocks.
    virtual void LoadProgress() = 0;
};
