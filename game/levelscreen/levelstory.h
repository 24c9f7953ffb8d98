// What the level screen asks of the story above it: the quests of the level,
// the plot the location tells and the achievements a level's end awards. The
// story lives above the shop floor and enters the registry
// (game/managers/registry.h) as kEntry.
#pragma once

#include <memory>

#include "foundation/text/tstring.h"

class TLuaTable;
class TWindow;
class VLevel;

class VLevelStory {
public:
    static constexpr char kEntry[] = "level story";

    virtual ~VLevelStory() = default;

    // The story in use; never null: without an entry it does nothing.
    static std::shared_ptr<VLevelStory> Get();
    // Has no quests, no plot and awards nothing.
    static std::shared_ptr<VLevelStory> Idle();

    // The quests of the level of that number, shown in the screen's quest
    // window.
    virtual void SetQuestLevel(int number, TWindow* screen) = 0;
    // The quests of the file with the player's states in them.
    virtual void LoadQuests(const TString& fileName) = 0;
    // What the quests reveal, shown again after the catalogue was read.
    virtual void ApplyQuestReveals() = 0;
    // Ends the level for the quests.
    virtual void FinishQuestLevel() = 0;
    // What the quests say at the level's end; empty for nothing.
    virtual TString GetQuestStatusText() const = 0;
    virtual void ClearQuests() = 0;

    // Replaces the plot by the location's items, as the current level shows them.
    virtual void LoadPlot(const std::shared_ptr<TLuaTable>& plot) = 0;
    // Null for none.
    virtual void SetPlotLevel(const std::shared_ptr<VLevel>& level) = 0;
    virtual void ShowPlotWindow() = 0;
    virtual void EvaluateQueuedPlot() = 0;
    virtual void ClearPlot() = 0;

    // Awards, unseen, the achievements the filter names that were earned.
    virtual void AwardNewAchievements(const TString& filter) = 0;

    // The screen goes: the quests and the plot forget the level, where they
    // live; none is made for it.
    virtual void ReleaseLevel() = 0;
};
