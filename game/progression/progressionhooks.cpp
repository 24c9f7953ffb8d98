/*
 * Connects the story mode's managers to the game through the registry. Each entry is a factory
 * that the registry calls later, so the managers are fetched when asked rather than here. Two
 * adapters live here: VManagedStory forwards the level screen's story calls to the quest, plot and
 * achievement managers, and VAchievementMedals reads the earned medals from the achievement
 * manager. Each call to ConnectProgression makes one of each adapter and hands it out shared to
 * every request.
 */
#include "game/progression/progressionhooks.h"

#include <memory>

#include "game/global/earnedmedals.h"
#include "game/global/progresspart.h"
#include "game/managers/registry.h"
#include "game/level/levelmanager.h"
#include "game/level/upgrademanager.h"
#include "game/progression/achievements/achievementmanager.h"
#include "game/progression/quests/questmanager.h"
#include "game/progression/quests/questwindow.h"
#include "game/progression/plot/plotmanager.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/levelscreen/levelstory.h"
#include "game/values/queuedplot.h"
#include "game/widgets/findchild.h"

namespace {

// The story of the level screen, told by the quest, plot and achievement
// managers.
class VManagedStory : public VLevelStory {
public:
    void SetQuestLevel(int number, TWindow* screen) override {
        VQuestManager::Get()->SetLevel(number);
        // The quest window on the screen, if there is one, is refreshed so its list follows the
        // new level.
        if (auto* window = FindChildAs<VQuestWindow>(screen, "quest_window")) window->Refresh();
    }
    void LoadQuests(const TString& fileName) override {
        std::shared_ptr<VQuestManager> quests = VQuestManager::Get();
        // The quests are loaded first, then their saved states.
        quests->LoadQuests(fileName);
        quests->LoadQuestStates();
    }
    void ApplyQuestReveals() override { VQuestManager::Get()->ApplyReveals(); }
    void FinishQuestLevel() override { VQuestManager::Get()->FinishLevel(); }
    TString GetQuestStatusText() const override { return VQuestManager::Get()->GetStatusText(); }
    void ClearQuests() override { VQuestManager::Get()->Clear(); }

    void LoadPlot(const std::shared_ptr<TLuaTable>& plot) override {
        std::shared_ptr<VPlotManager> plots = VPlotManager::Get();
        // Cleared first so items of an earlier plot don't remain beside the new ones.
        plots->Clear();
        plots->LoadPlotItems(plot);
        plots->UpdateItemsForLevel();
    }
    void SetPlotLevel(const std::shared_ptr<VLevel>& level) override { VPlotManager::Get()->SetLevel(level); }
    void ShowPlotWindow() override { VPlotManager::Get()->ShowPlotWindow(); }
    void EvaluateQueuedPlot() override { VPlotManager::Get()->EvaluateQueuedItems(); }
    void ClearPlot() override { VPlotManager::Get()->Clear(); }

    void AwardNewAchievements(const TString& filter) override {
        VAchievementManager::Get()->AwardNewAchievements(filter, false, 0);
    }

    void ReleaseLevel() override {
        // Managers already released at shutdown are not made again.
        if (auto plots = VPlotManager::GetIfCreated()) plots->Clear();
        if (auto quests = VQuestManager::GetIfCreated()) quests->Clear();
    }
};

// The medals the achievements earned.
class VAchievementMedals : public VEarnedMedals {
public:
    TString GetMedalsXml() const override {
        TString medals;
        // When there is no manager, the text stays empty.
        if (auto achievements = VAchievementManager::Get()) achievements->GetMedalsXml(medals);
        return medals;
    }
};

}  // namespace

void ConnectProgression() {
    VLevelManager::ConnectToGame();
    VUpgradeManager::ConnectToGame();
    // Each factory calls Get when the registry asks, not at connection time.
    VRegistry<VProgressPart>::Enter(VProgressPart::kAchievements, [] { return VAchievementManager::Get(); });
    VRegistry<VProgressPart>::Enter(VProgressPart::kTutorials, [] { return VTutorialManager::Get(); });
    VRegistry<VProgressPart>::Enter(VProgressPart::kQuests, [] { return VQuestManager::Get(); });
    VRegistry<VEarnedMedals>::Enter(VEarnedMedals::kEntry,
                                    [medals = std::make_shared<VAchievementMedals>()] { return medals; });
    VRegistry<VFloorTutorials>::Enter(VFloorTutorials::kEntry, [] { return VTutorialManager::Get(); },
                                      [] { return VTutorialManager::GetIfCreated(); });
    // The story adapter is likewise made once and shared.
    VRegistry<VLevelStory>::Enter(VLevelStory::kEntry, [story = std::make_shared<VManagedStory>()] { return story; });
    VRegistry<VQueuedPlot>::Enter(VQueuedPlot::kEntry, [] { return VPlotManager::Get(); },
                                  [] { return VPlotManager::GetIfCreated(); });
}
