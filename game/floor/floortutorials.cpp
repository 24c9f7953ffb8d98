#include "game/floor/floortutorials.h"

#include "game/managers/registry.h"

namespace {

class VIdleFloorTutorials : public VFloorTutorials {
public:
    void LoadTutorials(TLuaTable*, const std::shared_ptr<VLuaStyle>&) override {}
    bool AreTutorialsShown() const override { return false; }
    void SetSpriteManager(const std::shared_ptr<VSpriteManager>&) override {}
    void SetLevel(const std::shared_ptr<VLevel>&) override {}
    void PrepareTutorials() override {}
    void Clear() override {}
    void StartTutorial(const TString&) override {}
    void FireTrigger(const TString&, const TString&, const std::shared_ptr<VSprite>&) override {}
    void PostTrigger(const TString&, const TString&, const std::shared_ptr<VSprite>&) override {}
    void FirePostedTriggers() override {}
    bool IsInputAllowed() const override { return false; }
    bool OfferMessage(TMessage*) override { return false; }
};

}  // namespace

std::shared_ptr<VFloorTutorials> VFloorTutorials::Get() {
    return VRegistry<VFloorTutorials>::Get(kEntry);
}

std::shared_ptr<VFloorTutorials> VFloorTutorials::GetIfCreated() {
    return VRegistry<VFloorTutorials>::GetIfLiving(kEntry);
}

std::shared_ptr<VFloorTutorials> VFloorTutorials::Idle() {
    static const auto idle = std::make_shared<VIdleFloorTutorials>();
    return idle;
}
