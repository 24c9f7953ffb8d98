/*
 * Looks the level story up in the registry, and supplies an idle story whose every override does
 * nothing and whose quest status text is empty.
 */
#include "game/levelscreen/levelstory.h"

#include "game/managers/registry.h"

namespace {

class VIdleLevelStory : public VLevelStory {
public:
    void SetQuestLevel(int, TWindow*) override {}
    void LoadQuests(const TString&) override {}
    void ApplyQuestReveals() override {}
    void FinishQuestLevel() override {}
    TString GetQuestStatusText() const override { return TString(); }
    void ClearQuests() override {}
    void LoadPlot(const std::shared_ptr<TLuaTable>&) override {}
    void SetPlotLevel(const std::shared_ptr<VLevel>&) override {}
    void ShowPlotWindow() override {}
    void EvaluateQueuedPlot() override {}
    void ClearPlot() override {}
    void AwardNewAchievements(const TString&) override {}
    void ReleaseLevel() override {}
};

}  // namespace

std::shared_ptr<VLevelStory> VLevelStory::Get() {
    return VRegistry<VLevelStory>::Get(kEntry);
}

std::shared_ptr<VLevelStory> VLevelStory::Idle() {
    // A single idle instance, made on the first call and shared by every caller afterwards.
    static const auto idle = std::make_shared<VIdleLevelStory>();
    return idle;
}
